#pragma once
// A stored font description with the fields the system keeps for print fields and report cells:
// five 32-bit numbers, eight byte-sized ones and a face name of at most 31 bytes.
#include <cstdint>
#include <string>

struct KwLogFont {
    static constexpr int kFaceNameBytes = 31;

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

    bool operator==(const KwLogFont&) const = default;
};
