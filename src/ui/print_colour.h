#pragma once
// Colours as the stored settings keep them: 0x00BBGGRR, red in the low byte; -1 for none.
#include <QColor>
#include <cstdint>

using ColorRef = std::uint32_t;

inline constexpr ColorRef kNoColour = 0xFFFFFFFFu;

constexpr ColorRef Rgb(int red, int green, int blue) {
    return static_cast<ColorRef>(red & 0xFF) | static_cast<ColorRef>(green & 0xFF) << 8 |
           static_cast<ColorRef>(blue & 0xFF) << 16;
}

inline QColor ToQColor(ColorRef colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline ColorRef FromQColor(const QColor& colour) {
    return Rgb(colour.red(), colour.green(), colour.blue());
}
