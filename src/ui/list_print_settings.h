#pragma once
// The print settings of one list: title, page head and foot, a font, colour and line height for each
// of the four bands, margins and paper. They are kept as rows of SysCsTab group 9002 under the list's
// print number, one row per key, rows equal to the initial values left out. Lengths are tenths of a
// millimetre; font heights hundredths of an inch.
#include <array>
#include <string>

#include "core/data_access.h"
#include "core/print_helpers.h"
#include "ui/print_colour.h"

// The bands of a printed list, in the order of the settings' arrays.
enum ListPrintBand { kBandTitle = 0, kBandHead = 1, kBandFoot = 2, kBandBody = 3 };
// The margins, in the order of the settings' array.
enum ListPrintMargin { kMarginLeft = 0, kMarginTop = 1, kMarginRight = 2, kMarginBottom = 3 };

class CListPrintSettings {
  public:
    static constexpr int kGroup = 9002;

    CListPrintSettings();

    // Reads the stored rows of the list over the current values; afterwards a landscape page holds
    // its printing orientation (width and length exchanged).
    void Load(CDaoDatabase* db);
    // Replaces the stored rows of the list in one unit of work: the three texts always, every other
    // setting when it differs from its initial value. The paper must stand upright.
    void Save(CDaoDatabase* db) const;

    // The upright paper of a loaded record (exchanged back for landscape).
    int UprightWidth() const { return landscape ? paperLength : paperWidth; }
    int UprightLength() const { return landscape ? paperWidth : paperLength; }

    std::string title;
    std::string pageHead;  // lines separated by CR LF
    std::string pageFoot;
    std::array<KwLogFont, 4> fonts;
    std::array<ColorRef, 4> colours{};
    std::array<int, 4> lineHeights{};
    std::array<int, 4> margins{};
    int paperWidth = 0;
    int paperLength = 0;
    int landscape = 0;
    int listNumber = 0;
};
