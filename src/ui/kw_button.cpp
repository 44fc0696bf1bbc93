/*
 * Paints a push button by hand on top of QAbstractButton, which still does the click handling. The
 * base class's down state chooses the frame, while pressed_ records a left mouse press and only
 * decides, together with that state, whether the icon shifts.
 */
#include "ui/kw_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A one-pixel frame: one colour on the top and left edges, another on the bottom and right ones.
void drawFrame(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

CKwButton::CKwButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void CKwButton::SetIcon(const QIcon& icon) {
    setIcon(icon);
    update();
}

QSize CKwButton::sizeHint() const {
    return {12, 12};
}

void CKwButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const QRect item = rect();
    painter.fillRect(item, colours.button());

    // isDown() holds while the button is pressed with the cursor over it.
    const bool selected = isDown();
    const QColor highlight = colours.light().color();
    const QColor darkShadow = colours.shadow().color();
    const QColor face = colours.button().color();
    const QColor shadow = colours.dark().color();
    // Two nested one-pixel rings; pressing swaps the light and dark sides of both, which turns
    // raised into sunken.
    if (selected) {
        drawFrame(painter, item, darkShadow, highlight);
        drawFrame(painter, item.adjusted(1, 1, -1, -1), shadow, face);
    } else {
        drawFrame(painter, item, highlight, darkShadow);
        drawFrame(painter, item.adjusted(1, 1, -1, -1), face, shadow);
    }

    if (icon().isNull()) return;
    QRect iconRect = rect();
    // The space bar also sets the down state but not pressed_, so then the frame sinks and the
    // icon stays put.
    if (pressed_ && selected) iconRect.translate(1, 1);
    // QIcon may return a smaller pixmap than asked for; drawing it into the rectangle stretches
    // it.
    const QPixmap picture = icon().pixmap(iconRect.size());
    painter.drawPixmap(iconRect, picture);
}

void CKwButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
    QAbstractButton::mousePressEvent(event);
}

void CKwButton::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before the base class runs, because that emits clicked and the connected slots run
    // inside the call.
    if (event->button() == Qt::LeftButton) pressed_ = false;
    QAbstractButton::mouseReleaseEvent(event);
}
