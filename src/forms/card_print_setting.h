#pragma once
// The print settings of one card: title, fonts and colours of title and body, paper, margins,
// orientation and the card's size on screen. They are kept in the settings database as rows of
// SysCsTab group 9003 under the card's key, one row per value; values equal to their defaults are
// left out, except the title and the screen size. Lengths are tenths of a millimetre.
#include <array>
#include <string>
#include <string_view>

#include "core/data_access.h"
#include "core/log_font.h"

class CCardPrintSetting {
  public:
    static constexpr int kGroup = 9003;

    CCardPrintSetting();

    // Reads the rows of the key over the current values; afterwards a landscape paper holds its
    // printing orientation (width and length exchanged).
    void Load(CDaoDatabase* db);
    // Replaces the rows of the key in one unit of work. The paper is stored as the record holds it.
    void Save(CDaoDatabase* db) const;

    std::string title;
    KwLogFont titleFont;
    KwLogFont bodyFont;
    std::int32_t titleColour = 0;
    std::int32_t bodyColour = 0;
    std::array<int, 4> margins{200, 200, 200, 200};  // left, top, right, bottom
    int paperWidth = 2100;
    int paperLength = 2970;
    int screenWidth = 0;  // 0: the layout keeps its own size
    int screenHeight = 0;
    int landscape = 0;
    int key = 0;  // module number × 10 + card number
};

// Reads a paper text such as "2970 x 4200 A3纸": leading blanks skipped, the first number is the
// width, and only when the text begins with that number as written the next number after it is the
// length. Both are 0 unless read; false when the text does not begin with the width.
bool ParseCardPaper(std::string_view text, int& width, int& length);
