/*
 * Tiles a picture file over the client area's background, and returns to the brush saved at
 * construction when the file yields no pixmap.
 */
#include "shell/mdi_client.h"

#include <QPixmap>

#include "ui/dib_document.h"

CMdiClient::CMdiClient(QWidget* parent) : QMdiArea(parent), defaultBackground_(background()) {}

bool CMdiClient::LoadPicture(const std::string& path) {
    CDib picture;
    const bool loaded = picture.Open(path);
    QSize size;
    const QPixmap tile = loaded ? picture.CreateDDB(size) : QPixmap();
    // A file that opens but gives a null pixmap answers true here while HasPicture is false.
    hasPicture_ = !tile.isNull();
    setBackground(hasPicture_ ? QBrush(tile) : defaultBackground_);
    viewport()->update();
    return loaded;
}
