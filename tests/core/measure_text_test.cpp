/*
 * Checks text measuring and print sizing against tables of inputs with known results. A Chinese
 * character counts as two in the lengths here, although its UTF-8 form has three bytes. The
 * printing part fills a font record and takes a scale both from plain sizes and from real Qt paint
 * devices.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPdfWriter>

#include "common/temp_folder.h"
#include "core/measure_text.h"
#include "core/print_helpers.h"

// The length goes in as a limit and comes back as the visible count, while the return value also
// counts the codes passed over. In the first row ESC G is 2, 公司 4, the face code with its name and
// end 7, and 报 2: 15 consumed, 6 taken.
TEST(MeasureText, PrintableLengthSkipsFormatCodes) {
    struct Case {
        const char* name;
        std::string text;
        int n;
        const char* visible;
        int taken;
        int consumed;
    } cases[] = {
        {"cut inside a character takes it whole", "\x1BG公司\x1BO黑体\x1C报表", 5, "公司报", 6, 15},
        {"all of it", "\x1BG公司\x1BO黑体\x1C报表", 20, "公司报表", 8, 17},
        {"leading codes only", "\x1BG\x1B\x43公司", 0, "", 0, 4},
        {"codes after the last byte are left", "ab\x1BHcd", 2, "ab", 2, 2},
        {"a face without its end", "\x1BOab", 1, "O", 1, 2},
        {"other letters count one", "\x1BZab", 1, "Z", 1, 2},
        {"a lone ESC", "ab\x1B", 5, "ab", 2, 3},
        {"plain", "abc", 2, "ab", 2, 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The call overwrites both arguments, so it gets copies and the row keeps its input.
        std::string text = c.text;
        int n = c.n;
        EXPECT_EQ(GetPrintableLength(text, n), c.consumed);
        EXPECT_EQ(text, c.visible);
        EXPECT_EQ(n, c.taken);
    }
}

// Once a tab or newline is present, rows count the newlines, so "a\tb" gives 0; columns follow the
// widest line.
TEST(MeasureText, TabTextRowsColumnsAndCells) {
    struct Case {
        const char* text;
        int rows, columns;
    } cases[] = {
        {"a\tb\n", 1, 2}, {"a\tb\nc\td\n", 2, 2}, {"a\tb", 0, 2},
        {"", 1, 1},       {"abc", 1, 1},          {"a\n\t\t\n", 2, 3},
    };
    for (const auto& c : cases) {
        int rows = -1, columns = -1;
        MeasureTabText(c.text, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.text;
        EXPECT_EQ(columns, c.columns) << c.text;
    }
    // Cells count from zero, the last line needs no newline, a carriage return stays in its cell,
    // and a place outside the text reads as empty.
    const std::string text = "a\tb\r\nc";
    EXPECT_EQ(GetTabCell(text, 0, 1), "b\r");
    EXPECT_EQ(GetTabCell(text, 1, 0), "c");
    EXPECT_EQ(GetTabCell(text, 1, 1), "");
    EXPECT_EQ(GetTabCell(text, 2, 0), "");
    EXPECT_EQ(GetTabCell("科目\t余额\n", 0, 1), "余额");
}

// The first two inputs end in one and two bytes of a three-byte character, and that tail is
// dropped. Under a limit of 5, two characters take 4 and a third would make 6, so it stays out.
TEST(MeasureText, CutsNeverHalveACharacter) {
    EXPECT_EQ(CutToCharBoundary(std::string("ab") + "\xE4"), "ab");
    EXPECT_EQ(CutToCharBoundary(std::string("ab") + "\xE4\xB8"), "ab");
    EXPECT_EQ(CutToCharBoundary("ab中"), "ab中");
    EXPECT_EQ(CutToCharBoundary(""), "");
    EXPECT_EQ(CutToCharBoundary("记账凭证", 5), "记账");
    EXPECT_EQ(CutToCharBoundary("ab记账", 40), "ab记账");
}

TEST(PrintHelpers, DefaultFontAndRuleWidth) {
    KwLogFont font;
    // Set beforehand to prove that the defaults overwrite what the record held.
    font.lfItalic = 1;
    GetDefaultLogFont(font);
    EXPECT_EQ(font.lfHeight, 16);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_EQ(font.lfCharSet, 134);
    EXPECT_EQ(font.lfPitchAndFamily, 32);
    EXPECT_EQ(font.lfFaceName, "宋体");

    // The sizes are dots and millimetres across. Too few dots, a zero width or a false flag give
    // 1, not 0.
    EXPECT_EQ(GetPrintScale(true, 4960, 210), 5);  // 600 dpi A4
    EXPECT_EQ(GetPrintScale(true, 600, 210), 1);
    EXPECT_EQ(GetPrintScale(true, 4960, 0), 1);
    EXPECT_EQ(GetPrintScale(false, 4960, 210), 1);

    test::TempFolder dir;
    QPdfWriter pdf(QString::fromStdString(dir.file("rules.pdf")));
    pdf.setResolution(1200);
    EXPECT_EQ(GetPrintScale(&pdf), 11);
    QImage screen(800, 600, QImage::Format_RGB32);
    EXPECT_EQ(GetPrintScale(&screen), 1);
}
