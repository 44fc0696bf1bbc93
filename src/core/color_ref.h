#pragma once
// Colours as the stored 32-bit values of the system: red in the low byte, then green, then blue.
#include <cstdint>

using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// The colour of window text in the running desktop's palette; black when no GUI application runs.
ColorRef SystemWindowTextColor();
