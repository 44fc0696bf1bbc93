/*
 * Fills the base font and derives a rule width from a device's size; the device overload only
 * gathers the numbers.
 */
#include "core/print_helpers.h"

#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <algorithm>

void GetDefaultLogFont(KwLogFont& font) {
    font = KwLogFont{};
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfCharSet = kGb2312CharSet;
    font.lfPitchAndFamily = 32;
    font.lfFaceName = "宋体";
}

int GetPrintScale(bool printing, int widthPixels, int widthMillimetres) {
    if (!printing || widthMillimetres <= 0) return 1;
    // 4960 pixels over 210 mm give 4960 / 840 = 5; a coarse device's 0 becomes 1.
    return std::max(1, widthPixels / (widthMillimetres * 4));
}

int GetPrintScale(const QPaintDevice* device) {
    if (device == nullptr) return 1;
    const bool printing = dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
    return GetPrintScale(printing, device->width(), device->widthMM());
}
