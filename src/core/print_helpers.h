#pragma once
// The default font description of print fields, list print bands and report cells, and the width
// of printed rules.
#include <cstdint>
#include <string>

class QPaintDevice;

// A font description as the print settings store it: five 32-bit fields, eight byte fields and a
// face name of at most 31 bytes.
struct LogFont {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;

    bool operator==(const LogFont&) const = default;
};

inline constexpr std::uint8_t kGb2312CharSet = 134;

// Height 16, weight 400, character set GB2312, pitch and family 32, face 宋体, everything else 0.
void GetDefaultLogFont(LogFont& font);

// The width of printed rules in device pixels: the pixels of a quarter millimetre on a printing
// device (a printer or a PDF writer), at least 1; 1 on the screen or for a device of no width.
int GetPrintScale(const QPaintDevice* device);
int GetPrintScale(bool printing, int widthPixels, int widthMillimetres);
