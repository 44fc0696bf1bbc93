/*
 * Sends a left press and then a release straight to the widget, so both have been handled when
 * `click` returns.
 */
#include "common/mouse_click.h"

#include <QApplication>
#include <QMouseEvent>

namespace test {

void click(QWidget* widget, QPointF at, Qt::KeyboardModifiers modifiers) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    // By the release no button is held any more, hence NoButton as the second value.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

}  // namespace test
