#pragma once
// Bitmap 403: the picture of the please-wait window, 374 x 92 pixels.
#include <QPixmap>

namespace ui {

QPixmap PleaseWaitPicture();

}  // namespace ui
