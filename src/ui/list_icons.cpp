#include "ui/list_icons.h"

#include <QFile>

namespace ui {

QIcon LoadIconResource(int id) {
    const QString path = QStringLiteral(":/icons/%1.png").arg(id & 0xFFFF);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace ui
