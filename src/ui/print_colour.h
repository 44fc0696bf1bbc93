#pragma once
// Colours as the stored settings keep them (see core/color_ref.h), -1 for none, and their toolkit
// counterparts.
#include <QColor>

#include "core/color_ref.h"

inline constexpr ColorRef kNoColour = 0xFFFFFFFFu;

inline QColor ToQColor(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline ColorRef FromQColor(const QColor& colour) {
    return Rgb(colour.red(), colour.green(), colour.blue());
}
