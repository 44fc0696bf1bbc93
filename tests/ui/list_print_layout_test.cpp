/*
 * Checks the arithmetic and text helpers behind list printing with fixed numbers, needing neither
 * a printer nor a list. Page measures start in tenths of a millimetre and give the rows per page,
 * from which the page count follows. Conversion to pixels, page texts and column widths are
 * checked on their own.
 */
#include <gtest/gtest.h>

#include "ui/list_print_layout.h"
#include "ui/list_print_settings.h"

TEST(ListPrintLayout, RowsPerPageAndPageCount) {
    struct Case {
        const char* name;
        int headLines, footLines, bodyHeight, paperLength;
        int rows;
    } cases[] = {
        {"A4 with the initial settings", 1, 1, 80, 2970, 27},  // 2970-400-(120+80+80+80) = 2210
        {"a second page head line", 2, 1, 80, 2970, 26},
        {"room for exactly one row", 1, 1, 80, 840, 1},
        {"no room for one row", 1, 1, 80, 839, 0},
        {"body rows of height 0", 1, 1, 0, 2970, 0},
    };
    // Margins and the other lines take 400 + 360 = 760, so a length of 840 leaves 80, exactly one
    // row, and 839 leaves 79, none. A row height of 0 gives 0 rows, not a division by zero.
    for (const Case& c : cases) {
        CListPrintSettings settings;
        settings.lineHeights[kBandBody] = c.bodyHeight;
        settings.paperLength = c.paperLength;
        EXPECT_EQ(RowsPerPage(MeasuresOf(settings), c.headLines, c.footLines), c.rows) << c.name;
    }
    EXPECT_EQ(BodyRoom(MeasuresOf(CListPrintSettings()), 1, 1), 2210);

    // Rounded up, with at least one page even for no items.
    const std::pair<int, int> itemsToPages[] = {{0, 1}, {1, 1}, {27, 1}, {28, 2}, {54, 2}, {55, 3}};
    for (const auto& [items, pages] : itemsToPages)
        EXPECT_EQ(PageCount(items, 27), pages) << items << " items";
}

TEST(ListPrintLayout, PageTextsExpandPageNumberAndCount) {
    // A "%" before anything but a known digit is dropped and the next character kept as it is. In
    // "%%0" the second "%" is therefore plain text and the 0 is not expanded.
    const std::pair<const char*, const char*> cases[] = {
        {"   第 %0/%1 页", "   第 2/5 页"},
        {"100%", "100"},
        {"%x", "x"},
        {"%%0", "%0"},
        {"%0%1%2", "252"},
        {"", ""},
        {"%中文", "中文"},
    };
    for (const auto& [text, expanded] : cases)
        EXPECT_EQ(ExpandPageText(text, 2, 5), expanded) << text;
}

TEST(ListPrintLayout, PageHeadAndFootSplitAtCrLf) {
    // Only the pair splits, and a pair at the end leaves an empty last line.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {""}},           {"单位：元", {"单位：元"}}, {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}}, {"a\nb\r", {"a\nb\r"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(SplitPageLines(text), lines) << text;
}

TEST(ListPrintLayout, ConversionToPrinterPixels) {
    CListPrintSettings settings;  // A4, margins 200, title 120 high in a font of 22
    const ListPageMeasures px = ToPrinterPixels(MeasuresOf(settings), 600, 300, 50, 40);
    // 600 dpi is 2.3627 pixels a tenth of a millimetre, 300 dpi 1.1814; font heights 6 pixels a point.
    EXPECT_EQ(px.lineHeights, (std::array<int, 4>{283, 94, 189, 94}));  // title and foot scale across
    // Fractions are cut off: (200 - 50) * 2.3627 = 354.4 gives 354.
    EXPECT_EQ(px.margins, (std::array<int, 4>{354, 189, 354, 189}));    // less the minimum margins
    EXPECT_EQ(px.fontHeights, (std::array<int, 4>{132, 96, 96, 96}));
    EXPECT_EQ(px.paperWidth, 4725);   // (2100 - 100) * 2.3627
    EXPECT_EQ(px.paperLength, 3414);  // (2970 - 80) * 1.1814
}

TEST(ListPrintLayout, ColumnsScaleToTheWidthBetweenTheMargins) {
    struct Case {
        std::vector<int> widths;
        int available;
        std::vector<int> scaled;
    } cases[] = {
        {{100, 200, 100}, 800, {200, 400, 200}},
        {{1, 1, 1}, 100, {33, 33, 33}},
        {{0, 50}, 4000, {0, 4000}},
        {{2000000, 2000000}, 4000000, {2000000, 2000000}},  // no overflow in the product
    };
    // Shares are rounded down and the rest is not handed out: three equal columns in 100 get 33
    // each.
    for (const Case& c : cases)
        EXPECT_EQ(ScaleColumnWidths(c.widths, c.available), c.scaled);
}
