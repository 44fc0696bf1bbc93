/*
 * Packs the palette's window text colour into a ColorRef, asking Qt only once a QGuiApplication
 * exists.
 */
#include "core/color_ref.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

ColorRef SystemWindowTextColor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return Rgb(0, 0, 0);
    const QColor c = QGuiApplication::palette().color(QPalette::WindowText);
    return Rgb(c.red(), c.green(), c.blue());
}
