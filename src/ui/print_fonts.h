#pragma once
// Fonts on paper and screen from the system's font descriptions. The faces the settings name
// (宋体, 黑体, 楷体_GB2312, ...) are mapped through one table onto the CJK fonts a Linux machine
// has, so Chinese text always finds its glyphs.
#include <QFont>
#include <QStringList>
#include <string_view>

#include "core/print_helpers.h"

class QPaintDevice;

// The families to try for a face, best first: the face itself, its stand-ins, the common fallback.
QStringList FontFamiliesFor(std::string_view face);

// A font as the description says, `height` in device pixels of `device`: a positive height is the
// height of a line of text (ascent and descent), a negative one the height of the characters alone.
// Width, escapement, orientation and the byte fields other than the effects are not used.
QFont MakeDeviceFont(const KwLogFont& font, int height, const QPaintDevice* device);
