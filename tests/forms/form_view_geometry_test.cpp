// The page model of the grid view with fake font metrics: rows per page, the stretched screen
// layout, printed columns, note fields, scrolling and pages.
#include "forms/form_view_geometry.h"

#include <gtest/gtest.h>

namespace {

// Every character is half as wide as the font is high.
struct HalfHeightMetrics : FormTextMetrics {
    int TextWidth(std::string_view text, const KwLogFont& font, bool) const override {
        return static_cast<int>(text.size()) * font.lfHeight / 2;
    }
};

// The default layout of a grid view: ten body rows, one heading, under-body, head and foot row,
// five columns; fonts 29/14/14/14, line spacing 25 (5 pixels on screen), body "T" 7 pixels wide.
struct GeometryTest : ::testing::Test {
    HalfHeightMetrics metrics;
    CFormViewGeometry geo{metrics};

    void SetUp() override {
        geo.SetAreaRows(10, 1, 1, 1, 1);
        geo.DefineColumns({20, 10, 6, 12, 18});
        geo.DefineNoteCells("HEAD", 0, {{335, 4}, {440, 2}, {1000, 4}});
        geo.hasClient = true;
        geo.clientWidth = 600;
        geo.clientHeight = 400;
        geo.hScrollHeight = 16;
    }

    // A printer of 600 dots per inch without unprintable border.
    void Printer() {
        geo.sx = geo.sy = 600 * 0.003937824;
        geo.fontScale = 6;
    }
};

TEST_F(GeometryTest, RowsPerPageOnScreenLeaveTheFixedAreas) {
    // Fixed height: 10 + 29 + 14 + 14 + 20 + 2 x 14 + 5 x 6 = 145; a body row takes 14 + 5.
    struct Case {
        int clientHeight;
        int rows;
    };
    for (const Case& c : {Case{400, 13}, Case{164, 1}, Case{163, 0}, Case{20, 0}}) {
        SCOPED_TRACE(c.clientHeight);
        geo.clientHeight = c.clientHeight;
        EXPECT_EQ(geo.GetRowsPerPage(false), c.rows);
    }
    // A stored height with either sign is the same row height.
    geo.setting.Fonts[CPrintSetting::kTextFont].lfHeight = 14;
    EXPECT_EQ(geo.GetRowsPerPage(false), 0);
    geo.clientHeight = 400;
    EXPECT_EQ(geo.GetRowsPerPage(false), 13);
    // Neither line spacing nor body font: no row, rather than a division by zero.
    geo.setting.PageRow = 0;
    geo.setting.Fonts[CPrintSetting::kTextFont].lfHeight = 0;
    EXPECT_EQ(geo.GetRowsPerPage(false), 0);
    EXPECT_EQ(geo.GetPageCount(false), 0);
}

TEST_F(GeometryTest, ScreenTableIsStretchedToTheWindowWithTheRemainderOnTheLastColumn) {
    // Natural width 7 + 71 x 7 = 504; spare 600 - 20 - 504 = 76, 15 per column, 1 left over.
    EXPECT_EQ(geo.GetColumnTextX(0, false, "TEXT", 0, true), 17);
    EXPECT_EQ(geo.GetColumnTextX(1, false, "TEXT", 0, true), 17 + 21 * 7 + 15);
    EXPECT_EQ(geo.GetColumnTextX(4, false, "FORMHEAD", 0, true), 17 + 52 * 7 + 4 * 15);
    EXPECT_EQ(geo.GetColumnTextX(5, false, "FORMFOOT", 0, true), 590);
    EXPECT_EQ(geo.GetPageSize(false).width, 600);
    EXPECT_EQ(geo.GetColumnX(1, false, "TEXT", 0), 17 + 21 * 7 + 15 - 3);

    // A narrow window keeps the natural width, and the horizontal bar takes its height.
    geo.clientWidth = 300;
    EXPECT_EQ(geo.GetColumnTextX(5, false, "TEXT", 0, true), 17 + 71 * 7);
    EXPECT_EQ(geo.GetPageSize(false).width, 17 + 71 * 7 + 10);
    EXPECT_EQ(geo.GetPageSize(false).height, 400 - 16);

    geo.hasClient = false;
    EXPECT_EQ(geo.GetColumnTextX(2, false, "TEXT", 0, true), 0);
    EXPECT_EQ(geo.GetPageSize(false).width, 0);
}

TEST_F(GeometryTest, PrintedColumnsAreWholeCharactersAndEndAtTheRightMargin) {
    Printer();
    for (const int pageWidth : {2100, 2970, 1487}) {
        SCOPED_TRACE(pageWidth);
        geo.setting.PageWidth = pageWidth;
        const int w = geo.GetCharWidth("TEXT", true);
        const KwMargins m = geo.GetMargins(true);
        EXPECT_EQ(w, 42);
        EXPECT_EQ(geo.GetColumnTextX(5, true, "TEXT", 0, true),
                  static_cast<int>(pageWidth * geo.sx) - m.right);
        for (int i = 0; i < 4; ++i) {
            const int width = geo.GetColumnTextX(i + 1, true, "TEXT", 0, true) -
                              geo.GetColumnTextX(i, true, "TEXT", 0, true);
            EXPECT_EQ(width % w, 0) << "column " << i;
            EXPECT_GT(width, 0);
        }
    }
}

TEST_F(GeometryTest, PaintCacheAnswersAsTheLayoutDoes) {
    Printer();
    std::vector<int> screen;
    std::vector<int> printer;
    for (int k = 0; k <= 5; ++k) {
        screen.push_back(geo.GetColumnTextX(k, false, "TEXT", 0, true));
        printer.push_back(geo.GetColumnTextX(k, true, "TEXT", 0, true));
    }
    const int screenRows = geo.GetRowsPerPage(false);
    const int printerRows = geo.GetRowsPerPage(true);
    // A paint on the printer caches the printer's layout; the screen's is still computed.
    geo.BeginPaint(true);
    for (int k = 0; k <= 5; ++k) {
        EXPECT_EQ(geo.GetColumnTextX(k, true, "FORMHEAD", 0, true), printer[static_cast<std::size_t>(k)]);
        EXPECT_EQ(geo.GetColumnTextX(k, false, "TEXT", 0, true), screen[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(geo.GetRowsPerPage(true), printerRows);
    EXPECT_EQ(geo.GetRowsPerPage(false), screenRows);
    geo.EndPaint();
    EXPECT_FALSE(geo.IsPainting());
}

TEST_F(GeometryTest, NoteFieldsArePlacedInThousandthsOfTheUsableWidth) {
    // On screen the page ends at the table's end plus the right margin: 600.
    EXPECT_EQ(geo.GetColumnTextX(1000, false, "HEAD", 0, false), 600 - 10);
    EXPECT_EQ(geo.GetColumnTextX(2, false, "HEAD", 0, true), 600 - 10);
    EXPECT_EQ(geo.GetColumnTextX(0, false, "TAIL", 0, false), 10);
    EXPECT_EQ(geo.GetColumnTextX(0, false, "HEAD", 0, true), 10 + 580 * 335 / 1000);
    EXPECT_EQ(geo.GetCellWidth(1, false, "HEAD", 0), 2 * 7);
    Printer();
    geo.offsetX = 50;
    const KwMargins m = geo.GetMargins(true);
    EXPECT_EQ(geo.GetColumnTextX(1000, true, "FOOT", 0, false), geo.GetPageSize(true).width - m.right);
}

TEST_F(GeometryTest, AreasFollowEachOtherAndScrollingMovesOnlyTheBody) {
    // ls 5; title at 15; head rows from 10 + 29 + 10 = 49; headings 49 + 19; body 68 + 19.
    const FormDevice top{false, 0};
    const FormDevice scrolled{false, 7};
    EXPECT_EQ(geo.GetAreaRowY(0, top, "TOPIC"), 15);
    EXPECT_EQ(geo.GetAreaRowY(0, top, "HEAD"), 49);
    EXPECT_EQ(geo.GetAreaRowY(0, top, "FORMHEAD"), 68);
    EXPECT_EQ(geo.GetAreaRowY(0, top, "TEXT"), 87);
    EXPECT_EQ(geo.GetAreaRowY(7, scrolled, "TEXT"), 87);
    EXPECT_EQ(geo.GetAreaRowY(0, scrolled, "FORMFOOT"), 87 + 13 * 19);
    EXPECT_EQ(geo.GetAreaRowY(0, scrolled, "FOOT"), geo.GetAreaRowY(0, top, "TAIL"));
    EXPECT_EQ(geo.GetAreaRowY(0, top, "OTHER"), 0);
    EXPECT_EQ(geo.GetRowTop(0, top, "TEXT"), 87 - 3);
    const KwRect cell = geo.GetCellRect(7, 1, "TEXT", scrolled);
    EXPECT_EQ(cell.left, geo.GetColumnX(1, false, "TEXT", 0) + 1);
    EXPECT_EQ(cell.right, geo.GetColumnX(2, false, "TEXT", 0));
    EXPECT_EQ(cell.top, 85);
    EXPECT_EQ(cell.bottom, 103);
}

TEST_F(GeometryTest, PagesOfRowsKeepTheUnderBodyAreaInPlace) {
    // Printer at 1 dot per tenth millimetre: fixed 635, pitch 39, so 1040 long gives 10 rows.
    geo.sx = geo.sy = 1;
    geo.fontScale = 1;
    geo.setting.PageLength = 1040;
    geo.SetAreaRows(25, 1, 1, 1, 1);
    ASSERT_EQ(geo.GetRowsPerPage(true), 10);
    EXPECT_EQ(geo.GetPageCount(true), 3);
    const FormDevice page3{true, 20};
    EXPECT_EQ(geo.ShownRows(page3), std::make_pair(20, 25));
    EXPECT_EQ(geo.GetAreaRowY(0, page3, "FORMFOOT"), geo.GetAreaRowY(0, FormDevice{true, 0}, "FORMFOOT"));
    EXPECT_EQ(geo.GetAreaRowY(0, page3, "FORMFOOT"), geo.GetAreaRowY(30, page3, "TEXT"));
    geo.setting.PageLength = 600;
    EXPECT_EQ(geo.GetPageCount(true), 0);
}

TEST(GeometryScroll, FirstRowIsClampedToTheBody) {
    struct Case {
        const char* name;
        ScrollAction action;
        int current;
        int thumb;
        int rowsPerPage;
        int bodyRows;
        int expected;
    };
    const Case cases[] = {
        {"line down", ScrollAction::kLineDown, 3, 0, 10, 30, 4},
        {"line down at the end", ScrollAction::kLineDown, 20, 0, 10, 30, 20},
        {"line up at the top", ScrollAction::kLineUp, 0, 0, 10, 30, 0},
        {"page up below 0", ScrollAction::kPageUp, 4, 0, 10, 30, 0},
        {"page down", ScrollAction::kPageDown, 4, 0, 10, 30, 14},
        {"bottom shows the last screen", ScrollAction::kBottom, 0, 0, 10, 30, 20},
        {"thumb past the end", ScrollAction::kThumb, 0, 99, 10, 30, 20},
        {"fewer rows than fit", ScrollAction::kBottom, 0, 0, 10, 6, 0},
        {"no row fits", ScrollAction::kLineDown, 5, 0, 0, 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CFormViewGeometry::ScrollTarget(c.action, c.current, c.thumb, c.rowsPerPage, c.bodyRows),
                  c.expected);
    }
    // Bringing a row into view keeps two rows below it, or none on short pages.
    EXPECT_EQ(CFormViewGeometry::FirstRowShowing(25, 0, 10, 40), 18);
    EXPECT_EQ(CFormViewGeometry::FirstRowShowing(25, 0, 3, 40), 23);
    EXPECT_EQ(CFormViewGeometry::FirstRowShowing(39, 0, 10, 40), 30);
    EXPECT_EQ(CFormViewGeometry::FirstRowShowing(5, 3, 10, 40), 3);
}

TEST_F(GeometryTest, LayoutArgumentsOutsideTheirRangesChangeNothing) {
    EXPECT_EQ(geo.DefineColumns({}), 0);
    EXPECT_EQ(geo.ColumnCount(), 5);
    geo.DefineNoteCells("HEAD", 1, {{100, 2}});
    geo.DefineNoteCells("FORMHEAD", 0, {{100, 2}});
    geo.DefineNoteCells("FOOT", 0, {});
    EXPECT_EQ(geo.GetCellCount(0, "HEAD"), 3);
    EXPECT_EQ(geo.GetCellCount(0, "FOOT"), 0);
    EXPECT_EQ(geo.GetCellCount(0, "TEXT"), 5);
    EXPECT_EQ(geo.GetMaxNoteCells("TAIL"), 0);
    geo.SetAreaRows(0, -1, -1, -1, -1);
    EXPECT_EQ(geo.bodyRows, 1);
    EXPECT_EQ(geo.headRows + geo.headingRows + geo.underRows + geo.footRows, 0);
}

TEST_F(GeometryTest, SavedWidthsApplyOnlyWhenTheirNumberMatches) {
    geo.setting.Widths = {5, 0, -3, 9, 11};
    geo.ApplyColumnWidths();
    EXPECT_EQ(geo.widths, (std::vector<int>{5, 14, 14, 9, 11}));
    geo.setting.Widths = {7, 7};
    geo.ApplyColumnWidths();
    EXPECT_EQ(geo.setting.Widths, (std::vector<std::int32_t>{5, 14, 14, 9, 11}));
}

TEST_F(GeometryTest, SelectionBoxIsClippedToTheShownRows) {
    const FormDevice device{false, 4};
    const KwRect box = geo.GetSelectionBox(device, 2, 6, 3, 1, "TEXT", "TEXT");
    EXPECT_EQ(box.left, geo.GetColumnX(1, false, "TEXT", 0));
    EXPECT_EQ(box.right, geo.GetColumnX(4, false, "TEXT", 0));
    EXPECT_EQ(box.top, geo.GetRowTop(4, device, "TEXT"));
    EXPECT_EQ(box.bottom, geo.GetRowTop(7, device, "TEXT"));
    EXPECT_TRUE(geo.GetSelectionBox(device, 2, 6, 3, 1, "HEAD", "TEXT").IsEmpty());
}

}  // namespace
