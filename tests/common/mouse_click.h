#pragma once
// Mouse clicks sent to a widget the way the platform sends them: the left button pressed and
// released at one point, the event carrying the point on the screen as well.
#include <QPointF>
#include <QWidget>

namespace test {

// A left click at `at`, in the widget's own coordinates.
void click(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace test
