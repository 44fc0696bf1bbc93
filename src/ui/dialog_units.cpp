/*
 * Scales dialog units by the font's metrics, multiplying before dividing: 3 units at width 7 give
 * 5 pixels.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <QWidget>

namespace ui {

QSize DialogUnitsToPixels(const QWidget& widget, int widthUnits, int heightUnits) {
    const QFontMetrics metrics = widget.fontMetrics();
    return {widthUnits * metrics.averageCharWidth() / 4, heightUnits * metrics.height() / 8};
}

}  // namespace ui
