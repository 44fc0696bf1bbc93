/*
 * Draws the picture in code: a vertical gradient that covers the whole pixmap, a frame and a
 * centred text.
 */
#include "ui/please_wait_picture.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

QPixmap PleaseWaitPicture() {
    QPixmap picture(374, 92);
    QPainter painter(&picture);
    QLinearGradient shade(0, 0, 0, picture.height());
    shade.setColorAt(0, QColor(236, 242, 250));
    shade.setColorAt(1, QColor(166, 202, 240));
    painter.fillRect(picture.rect(), shade);
    painter.setPen(QColor(0, 0, 128));
    // The outline reaches one pixel beyond the rectangle's size, so 373 x 91 fills 374 x 92
    // exactly.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("正在处理，请稍候……"));
    return picture;
}

}  // namespace ui
