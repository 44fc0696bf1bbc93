/*
 * Loads the program's icon from one SVG resource, either as a QIcon or as the raw text.
 */
#include "shell/program_icon.h"

#include <QFile>

const char* const kProgramIconResource = ":/icons/drov.svg";

QIcon ProgramIcon() {
    return QIcon(QString::fromLatin1(kProgramIconResource));
}

std::string ProgramIconSvg() {
    QFile file(QString::fromLatin1(kProgramIconResource));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}
