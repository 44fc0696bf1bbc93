#pragma once
// The default font description of print fields, list print bands and report cells, and the width
// of printed rules.
#include <cstdint>

#include "core/log_font.h"

class QPaintDevice;

inline constexpr std::uint8_t kGb2312CharSet = 134;

// Height 16, weight 400, character set GB2312, pitch and family 32, face 宋体, everything else 0.
void GetDefaultLogFont(KwLogFont& font);

// The width of printed rules in device pixels: the pixels of a quarter millimetre on a printing
// device (a printer or a PDF writer), at least 1; 1 on the screen or for a device of no width.
int GetPrintScale(const QPaintDevice* device);
int GetPrintScale(bool printing, int widthPixels, int widthMillimetres);
