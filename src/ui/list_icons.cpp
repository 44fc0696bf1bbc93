#include "ui/list_icons.h"

#include <QFile>

namespace ui {

QIcon LoadIconResource(int id) {
    // Drawn icons scale to any view's size; a picture serves where there is no drawing.
    for (const QString& path : {QStringLiteral(":/icons/%1.svg").arg(id & 0xFFFF),
                                QStringLiteral(":/icons/%1.png").arg(id & 0xFFFF)})
        if (QFile::exists(path)) return QIcon(path);
    return QIcon();
}

}  // namespace ui
