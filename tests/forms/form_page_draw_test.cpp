// Drawing a form page: block texts, aligned cells, the paint order, overlay printing and a page
// printed to PDF.
#include "forms/form_page_draw.h"

#include <QFocusEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "form_view_fixture.h"
#include "res/command_ids.h"
#include "res/print_ids.h"
#include "ui/print_selection.h"

namespace test {
namespace {

TEST(BlockText, BackslashesSplitLinesAndDoubledOnesStayLiteral) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // Backslashes are taken in pairs from the left. The text a\\\b with three of them gives one
    // literal backslash from the first two and a line break from the third. A break at the very
    // end leaves an empty last line, and an empty text is still one line.
    const Case cases[] = {
        {"摘要", {"摘要"}},         {"借方\\金额", {"借方", "金额"}}, {"a\\\\b", {"a\\b"}},
        {"a\\\\\\b", {"a\\", "b"}}, {"末行\\", {"末行", ""}},         {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitBlockText(c.text), c.lines);
    }
}

TEST(BlockText, AlignmentInsideTheBlockAndTheCell) {
    struct Case {
        const char* name;
        int textWidth;
        const char* alignment;
        int block;  // x of a line in a block from 100 to 200
        int cell;   // x of a cell text between 100 and 200
    };
    // Centring halves the spare room and rounds down: a width of 41 leaves 59, so x is 100 + 29 =
    // 129. A block keeps 2 free at its sides, so a right-aligned 40 starts at 200 - 40 - 2 = 158,
    // where a cell gives 160. With 4 spare a block line starts at the left edge; with 5 the
    // alignment counts again, 200 - 95 - 2 = 103.
    const Case cases[] = {
        {"centred", 40, "MID", 130, 130},
        {"centred, odd spare", 41, "MID", 129, 129},
        {"left", 40, "LEFT", 102, 100},
        {"right", 40, "RIGHT", 158, 160},
        {"unknown is right in a block, left in a cell", 40, "CENTER", 158, 100},
        {"fills the block to within 4", 96, "MID", 100, 102},
        {"leaves 5", 95, "RIGHT", 103, 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlockTextX(100, 200, c.textWidth, c.alignment), c.block);
        EXPECT_EQ(AlignedTextX(100, 200, c.textWidth, c.alignment), c.cell);
    }
}

struct PageDrawTest : FormViewFixture {};

TEST_F(PageDrawTest, ViewWithoutDocumentShowsTheDefaultLayout) {
    // With no document the view has to supply columns, row counts and notes itself, and must not
    // reach for a document while drawing.
    CKwFormView v(nullptr);
    const CFormViewGeometry& g = v.Geometry();
    EXPECT_EQ(g.widths, (std::vector<int>{20, 10, 6, 12, 18}));
    EXPECT_EQ(std::vector<int>({g.bodyRows, g.headingRows, g.underRows, g.headRows, g.footRows}),
              std::vector<int>({10, 1, 1, 1, 1}));
    ASSERT_EQ(g.GetCellCount(0, "HEAD"), 5);
    EXPECT_EQ(g.headNotes[0].GetAt(4), std::make_pair(900, 4));
    EXPECT_EQ(g.GetCellCount(0, "TAIL"), 2);
    EXPECT_EQ(g.setting.FieldMode, "0");
    KwCellText cell;
    ASSERT_TRUE(v.GetCellText(0, 0, "TEXT", cell, 0));
    EXPECT_EQ(cell.text, "派生类无值提供");
    EXPECT_EQ(cell.type, "STRING");
    EXPECT_EQ(cell.width, 20);
    RecordingDC dc(true, 0);
    v.OnDraw(dc);
    // GetCellText answers with a placeholder text here, but drawing must not put it on the page;
    // the ruling alone is drawn.
    EXPECT_EQ(dc.Count(DrawCall::kText), 0);
    EXPECT_GT(dc.Count(DrawCall::kLine), 0);
}

TEST_F(PageDrawTest, AlignedCellsAreClippedAtTheInnerRightEdge) {
    CKwFormView& v = Open(5);
    RecordingDC dc(false, 0);
    const KwRect box = v.GetCellRect(1, 1, "TEXT", dc.Device());
    const int w = v.Geometry().GetCharWidth("TEXT", false);
    // Half a character stays free at both sides of a cell, so alignment works between the inner
    // edges and not on the cell box.
    const int innerLeft = box.left + w / 2;
    const int innerRight = box.right - w / 2;
    const int cx = 7 * 4;  // four characters of a 14 pixel font
    struct Case {
        const char* mode;
        int x;
    };
    for (const Case& c :
         {Case{"RIGHT", innerRight - cx}, Case{"MID", innerLeft + (innerRight - cx - innerLeft) / 2},
          Case{"LEFT", innerLeft}, Case{"other", innerLeft}}) {
        SCOPED_TRACE(c.mode);
        dc.calls.clear();
        v.DrawCell(1, 1, dc, "1234", c.mode, "TEXT", 0);
        // Two calls in this order: the text clipped at the inner right edge, then an erase of the
        // strip from there to the cell's border, which removes anything left standing in that
        // strip.
        ASSERT_EQ(dc.calls.size(), 2u);
        EXPECT_EQ(dc.calls[0].x, c.x);
        EXPECT_EQ(dc.calls[0].y, v.GetAreaRowY(1, dc.Device(), "TEXT"));
        EXPECT_EQ(dc.calls[0].box, (KwRect{box.left, box.top, innerRight, box.bottom}));
        EXPECT_LE(dc.calls[0].x + cx, dc.calls[0].box.right);
        EXPECT_EQ(dc.calls[1].kind, DrawCall::kErase);
        EXPECT_EQ(dc.calls[1].box, (KwRect{innerRight, box.top, box.right, box.bottom}));
    }
    // A note text is placed in thousandths of the usable width and never clipped.
    dc.calls.clear();
    // In the HEAD area with PERCENT the second argument is a place in thousandths, here the
    // middle, instead of a column. The last argument, 3, is added to the y of the line.
    v.DrawCell(0, 500, dc, "单位", "PERCENT", "HEAD", 3);
    ASSERT_EQ(dc.calls.size(), 1u);
    EXPECT_FALSE(dc.calls[0].clipped);
    EXPECT_EQ(dc.calls[0].x, v.GetColumnTextX(500, false, "HEAD", 0, false));
    EXPECT_EQ(dc.calls[0].y, v.GetAreaRowY(0, dc.Device(), "HEAD") + 3);
}

// The rightmost column of an image holding a pixel that is not white, -1 when there is none.
int RightmostInk(const QImage& image) {
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) return x;
    return -1;
}

// Draws each amount twice, once through DrawCell with its clip and erase and once as bare text at
// the same x. If the clip or the erase cut into the last character, the ink in the first image
// would end further left.
TEST_F(PageDrawTest, RightAlignedAmountsKeepTheirLastCharacterOnScreen) {
    CKwFormView& v = Open(5);
    const KwRect box = v.GetCellRect(1, 1, "TEXT", FormDevice{false, 0});
    for (const char* amount : {"30,000.00", "1,234.50", "7"}) {
        SCOPED_TRACE(amount);
        // The cell as the view draws it, and the same text at the same place without any clip.
        QImage cell(box.right + 20, box.bottom + 20, QImage::Format_RGB32);
        QImage free = cell;
        cell.fill(Qt::white);
        free.fill(Qt::white);
        int x = 0;
        {
            // The inner scope ends the painter before the image is read or compared.
            QPainter painter(&cell);
            CPainterFormDC dc(painter, &cell, false, 0, 1);
            v.DrawCell(1, 1, dc, amount, "RIGHT", "TEXT", 0);
            const int w = v.Geometry().GetCharWidth("TEXT", false);
            // The same place DrawCell should choose for RIGHT: the inner right edge less the width
            // measured with the real font.
            x = box.right - w / 2 - dc.Measure(amount, v.Geometry().GetAreaLogFont("TEXT", false)).width;
        }
        {
            QPainter painter(&free);
            CPainterFormDC dc(painter, &free, false, 0, 1);
            dc.Text(x, v.GetAreaRowY(1, dc.Device(), "TEXT"), amount,
                    v.Geometry().GetAreaLogFont("TEXT", false), 0, nullptr, false);
        }
        // Without this check two blank images would both give -1 and count as equal.
        ASSERT_GE(RightmostInk(free), box.left);
        EXPECT_EQ(RightmostInk(cell), RightmostInk(free));
    }
}

TEST_F(PageDrawTest, BlockTextLinesAreCentredVerticallyInTheirBands) {
    CKwFormView& v = Open(1);
    RecordingDC dc(false, 0);
    // The box is 60 high and holds two lines, so each gets a band of 30, the second from 80 to
    // 110. A font height of 14 leaves 16 in a band, 8 above and 8 below, which puts the lines at
    // 58 and 88. Two characters are 14 wide, so x is 100 + 86 / 2 = 143.
    v.DrawBlockText(dc, KwRect{100, 50, 200, 110}, "ab\\cd", 14, "MID");
    ASSERT_EQ(dc.Count(DrawCall::kText), 2);
    // Two lines of 14 in 60: 8 spare above and below each.
    EXPECT_EQ(dc.calls[0].y, 58);
    EXPECT_EQ(dc.calls[1].y, 50 + 30 + 8);
    EXPECT_EQ(dc.calls[1].box, (KwRect{100, 80, 200, 110}));
    EXPECT_EQ(dc.calls[0].x, 100 + (100 - 14) / 2);
}

TEST_F(PageDrawTest, OverlayPrintingLeavesOutRulingTitleHeadingsAndSelection) {
    CKwFormView& v = Open(8);
    // Selects rows 1 to 3 over columns 0 to 2. Without a selection of several cells the checks
    // that printing inverts nothing would prove nothing.
    v.SetAnchor(KwCellPos{0, 1, 0, "TEXT"});
    v.SetCurrentCell(KwCellPos{0, 3, 2, "TEXT"});

    RecordingDC plain(true, 0);
    v.OnDraw(plain);
    ASSERT_NE(plain.FindText("样表"), nullptr);
    EXPECT_GT(plain.Count(DrawCall::kLine), 0);
    ASSERT_NE(plain.FindText("第7行"), nullptr);
    EXPECT_EQ(plain.Count(DrawCall::kInvert), 0);

    // The third argument turns on overlay printing. Body texts must still come out, while ruling
    // and title, both present in the plain print above, must be gone.
    RecordingDC overlay(true, 0, true);
    v.OnDraw(overlay);
    EXPECT_EQ(overlay.Count(DrawCall::kLine), 0);
    EXPECT_EQ(overlay.Count(DrawCall::kInvert), 0);
    EXPECT_EQ(overlay.FindText("样表"), nullptr);
    EXPECT_NE(overlay.FindText("第0行"), nullptr);
    EXPECT_NE(overlay.FindText("100"), nullptr);

    // On screen the selection of several cells is inverted as one box.
    RecordingDC screen(false, 0);
    v.OnDraw(screen);
    ASSERT_EQ(screen.Count(DrawCall::kInvert), 1);
}

TEST_F(PageDrawTest, PrintedBodyIsDrawnBeforeTheLinesOverIt) {
    CKwFormView& v = Open(3);
    RecordingDC dc(true, 0);
    v.DrawSelection(dc);
    ASSERT_GT(dc.Count(DrawCall::kText), 0);
    // Last gives the place of the last such call in the recorded order. Lines drawn after the
    // texts cannot be covered by them.
    EXPECT_GT(dc.Last(DrawCall::kLine), dc.Last(DrawCall::kText));
}

TEST_F(PageDrawTest, FontsTallerThanThePageDrawNothing) {
    CKwFormView& v = Open(3);
    // A negative lfHeight is a character height, so one line of text is taller than the window and
    // no row fits. Not even the ruling may be drawn then.
    v.PrintSetting().Fonts[CPrintSetting::kTextFont].lfHeight = -2000;
    RecordingDC dc(false, 0);
    v.OnDraw(dc);
    EXPECT_TRUE(dc.calls.empty());
}

TEST_F(PageDrawTest, ScrollingMovesTheFirstBodyRowWithinTheBody) {
    CKwFormView& v = Open(40, 640, 300);
    // Rows that fit on the screen at this window size. With n = 10, for example, the bottom puts
    // row 30 first so that row 39 is the last one shown, and one page up gives row 20, never less
    // than 0.
    const int n = v.GetRowsPerPage(false);
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 40);
    v.OnVScroll(ScrollAction::kBottom);
    EXPECT_EQ(v.GetScrollTop(), 40 - n);
    v.OnVScroll(ScrollAction::kPageUp);
    EXPECT_EQ(v.GetScrollTop(), std::max(0, 40 - 2 * n));
    v.OnVScroll(ScrollAction::kTop);
    // The wheel: a delta of 0 scrolls one row down.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.viewport(), &wheel);
    EXPECT_EQ(v.GetScrollTop(), 1);
    // A table wider than the window scrolls sideways to the last and the first column.
    v.resize(200, 300);
    // Pending events must run so that the scroll bar has its new range before it is read.
    QApplication::processEvents();
    QScrollBar* h = v.horizontalScrollBar();
    ASSERT_GT(h->maximum(), 0);
    v.SetCurrentCell(KwCellPos{0, 0, 2, "TEXT"});
    v.EnsureRowVisible();
    EXPECT_EQ(h->value(), h->maximum());
    v.SetCurrentCell(KwCellPos{0, 0, 0, "TEXT"});
    v.EnsureRowVisible();
    EXPECT_EQ(h->value(), 0);
    // Back to the size at which n was measured, since the last check counts with it.
    v.resize(640, 300);
    QApplication::processEvents();
    // Bringing the current row into view keeps two rows below it.
    v.SetCurrentCell(KwCellPos{0, 30, 0, "TEXT"});
    v.EnsureRowVisible();
    // The last row shown is top + n - 1. With n = 10 the top becomes 23 and the rows run to 32,
    // two below row 30. When fewer than 4 rows fit there is no room for that, and row 30 itself
    // becomes the last.
    EXPECT_EQ(v.GetScrollTop(), n >= 4 ? 30 - n + 3 : 30 - n + 1);
}

TEST_F(PageDrawTest, PrintedPdfShowsTheTitleAndTheCellsOnEachPage) {
    CKwFormView& v = Open(60);
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    // Declared after printers, so it is destroyed first and the selection is taken out while the
    // object still exists.
    ScopedPrinterSelection installed{printers};
    const std::string pdf = set.folder() + "/form.pdf";
    // The queued path answers the question for the file name, which would otherwise wait for a
    // user.
    prompt.queuePath(pdf);
    ASSERT_TRUE(v.Print(res::kCmdPrint));
    const int pages = v.GetPageCount(true);
    ASSERT_GT(pages, 1);
    const std::vector<std::string> texts = PdfPageTexts(pdf);
    ASSERT_EQ(static_cast<int>(texts.size()), pages);
    const int rows = v.GetRowsPerPage(true);
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_NE(texts[page].find("样表"), std::string::npos);
        // Page p, counted from 0, starts with row p * rows.
        EXPECT_NE(texts[page].find("第" + std::to_string(page * rows) + "行"), std::string::npos);
    }
    EXPECT_NE(texts.back().find("第59行"), std::string::npos);
    // The first row of page two must not also stand at the foot of page one.
    EXPECT_EQ(texts.front().find("第" + std::to_string(rows) + "行"), std::string::npos);
}

TEST_F(PageDrawTest, LandscapeFormsPrintOnTurnedPaperAcrossItsLongSide) {
    CKwFormView& v = Open(5);
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    CPrintSetting& s = v.PrintSetting();
    // PageCopies 0 marks landscape. Such a setting holds the long side as its width, hence the
    // swap below.
    s.PageCopies = 0;
    std::swap(s.PageWidth, s.PageLength);
    const std::string pdf = set.folder() + "/landscape.pdf";
    prompt.queuePath(pdf);
    ASSERT_TRUE(v.Print(res::kCmdPrintDirect));
    FILE* pipe = popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string info;
    char buffer[512];
    // Reads until fread returns 0. If pdfinfo cannot be run, info stays empty and the size check
    // below fails.
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        info.append(buffer, n);
    pclose(pipe);
    // A4 lying on its side: 297 mm / 25.4 * 72 is 842 points, and 210 mm gives 595.
    EXPECT_NE(info.find("842 x 595 pts"), std::string::npos) << info;
    // Column 3 is one past the last of the three, so this x is the table's right edge: the long
    // side of 2970 tenths of a millimetre, scaled, less the right margin.
    EXPECT_EQ(v.GetColumnTextX(3, true, "TEXT", 0, true),
              static_cast<int>(2970 * v.Geometry().sx) - v.Geometry().GetMargins(true).right);
}

TEST_F(PageDrawTest, PrintingStopsWhenNoRowFitsAndWarnsOfNarrowMargins) {
    CKwFormView& v = Open(5);
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    // A row spacing of 900 mm, more than the length of the paper. The left margin of 0 is there to
    // draw the warning that comes first.
    v.PrintSetting().PageRow = 9000;
    v.PrintSetting().PageLeft = 0;
    EXPECT_FALSE(v.Print(res::kCmdPrint));
    const std::vector<std::string> texts = prompt.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "行距太大，或纸张太小！");
    // A PDF printer may have no unprintable border, and then there is no margin to warn about.
    if (printers.MinMarginX() > 0) {
        EXPECT_EQ(texts.front(), "左边纸边距太小！");
    }

    CPrinterSelection* previous = installPrinterSelection(nullptr);
    prompt.clear();
    EXPECT_FALSE(v.Print(res::kCmdPrint));
    // The earlier selection goes back before the scope guard above ends and before later tests
    // print.
    installPrinterSelection(previous);
    EXPECT_EQ(prompt.lastText(), "未安装打印机！");
}

// A PDF printer whose printable area leaves 5 mm on every side of A4.
struct BorderedPdfDriver : QtPrinterDriver {
    BorderedPdfDriver() : QtPrinterDriver(false) {}
    std::optional<PrinterCaps> Measure(const std::string&, const DeviceMode&) override {
        // At 600 dots per inch 4724 dots are 200 mm and 6780 are 287 mm. A4 has 210 by 297, so 10
        // mm remain in each direction, 5 on a side, which is the 50 tenths expected of MinMarginX.
        return PrinterCaps{600, 600, 4724, 6780, 200, 287};
    }
};

TEST_F(PageDrawTest, MarginsInsideTheUnprintableBorderAreNamedAndPrintingGoesOn) {
    CKwFormView& v = Open(5);
    CPrinterSelection printers{std::make_unique<BorderedPdfDriver>()};
    ScopedPrinterSelection installed{printers};
    // 3 mm and 4 mm, both inside the border of 5. The two sides are named in one message, and
    // Print still returns true, unlike the case where no row fits.
    v.PrintSetting().PageLeft = 30;
    v.PrintSetting().PageBottom = 40;
    prompt.queuePath(set.folder() + "/bordered.pdf");
    EXPECT_TRUE(v.Print(res::kCmdPrint));
    ASSERT_EQ(printers.MinMarginX(), 50);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"左下边纸边距太小！"});
    EXPECT_EQ(prompt.messages().front().icon, platform::Icon::Stop);
}

TEST_F(PageDrawTest, PreviewShowsThePagesOfThePrint) {
    CKwFormView& v = Open(60);
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    int shown = -1;
    // Has to be set up before the preview opens. The starting value of -1 would show that no
    // preview came at all.
    CountPreviewPages(shown);
    v.PrintPreview();
    EXPECT_EQ(shown, v.GetPageCount(true));
    EXPECT_GT(shown, 1);
}

TEST_F(PageDrawTest, CaretShowsOnTheCurrentCellWhileItsRowIsShown) {
    CKwFormView& v = Open(40, 640, 300);
    v.SetEditable(true);
    // The focus events are sent by hand, so the result does not depend on the window system giving
    // the window focus.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&v, &in);
    EXPECT_TRUE(v.IsCaretShown());
    // Scrolling leaves the current cell where it is. Its row is out of sight at the bottom, so the
    // caret goes, and it returns with the row.
    v.OnVScroll(ScrollAction::kBottom);
    EXPECT_FALSE(v.IsCaretShown());
    v.OnVScroll(ScrollAction::kTop);
    EXPECT_TRUE(v.IsCaretShown());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&v, &out);
    EXPECT_FALSE(v.IsCaretShown());
}

}  // namespace
}  // namespace test
