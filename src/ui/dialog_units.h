#pragma once
// Sizes given in dialog units (a quarter of the average character width, an eighth of the character
// height) turned into pixels for the widget's font.
#include <QSize>

class QWidget;

namespace ui {

QSize DialogUnitsToPixels(const QWidget& widget, int widthUnits, int heightUnits);

}  // namespace ui
