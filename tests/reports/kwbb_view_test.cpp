// The report view: its geometry, what it paints (checked on the rendered pixels), how the mouse and
// the keys move the selection, and typing into a cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>

#include "common/key_press.h"
#include "core/text_basics.h"
#include "platform/scripted_prompt.h"
#include "report_fixture.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/report_ids.h"

namespace {

// Sheet pixels of the fixture at 100 %: headers 30 wide and 20 high, columns of 300 tenths 113
// pixels, rows of 70 tenths 26 pixels.
constexpr int kHeaderWidth = 30;
constexpr int kHeaderHeight = 20;
constexpr int kColumn = 113;
constexpr int kRow = 26;

// Works as a plain multiplication because the fixture's columns are equally wide and each is cut
// to whole pixels on its own. ColumnLeft(1) is 143, and ColumnLeft(3) is 369, the sheet's right
// line.
int ColumnLeft(int column) {
    return kHeaderWidth + column * kColumn;
}
// Same scheme for rows: RowTop(2) is 72, and RowTop(4) is 124, the bottom line of the four-row
// sheet.
int RowTop(int row) {
    return kHeaderHeight + row * kRow;
}

// Holds a document and a view on it, with helpers that send real Qt events so that the tests go
// through the view's own handlers. A test can change the sheet directly or through the view and
// then compare the result as text, fields or pixels.
struct ViewFixture : ::testing::Test {
    explicit ViewFixture(int rows = 4, int columns = 3) {
        doc.m_dataMain = test::SizedSheet(rows, columns);
        view = std::make_unique<CKwbbView>(doc);
        // The sheet takes 369 by 124 pixels at 100 %, so it fits with blank space on its right,
        // which the painting test samples.
        view->resize(600, 300);
    }

    // Shows the view and handles the pending events before grabbing, so that the picture has the
    // final layout. RGB32 gives opaque pixels that compare directly with qRgb values. Tests about
    // input call this just to have the view shown and ignore the image.
    QImage Render() {
        view->show();
        QApplication::processEvents();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The threshold leaves room for softened edges. Pure red also counts as dark (its grey value
    // is 87), so coloured text must stay out of areas that are scanned for black.
    static bool Dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 100; }
    static bool White(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

    // Keys go to the view itself, whereas the mouse helpers send to its viewport. A key of 0 with
    // a text stands for typed characters.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        test::sendKeyPress(view.get(), key, modifiers, text);
    }
    // Takes viewport pixels with the headers included, so a y below 20 hits the column headings
    // and an x below 30 the row headings. sendEvent returns after the event is handled, so the
    // state can be checked at once.
    void Click(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(view->viewport(), &release);
    }
    // Sends one part of a drag, so that a test can look at the view between press and release. The
    // left button stays down in the event's button state until the release.
    void Mouse(QEvent::Type type, int x, int y) {
        const QPointF at(x, y);
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    // Gives the live sheet of the document. Writing through it adds no undo step, which keeps
    // setup out of the undo counts.
    CKwbbData& sheet() { return doc.m_dataMain; }
    // The current cell, the mode and the normalised area as "B3 0" or "A1:C4 2".
    std::string State() {
        // x is the column and y the row, both from 0, so {1, 2} becomes "B3".
        const auto name = [](CBbPair p) { return ColumnIndexToLetters(p.x) + std::to_string(p.y + 1); };
        std::string text = name(sheet().ptCur);
        if (sheet().nSelMode == 2) {
            // The two ends of a selection may be stored in either order, so the corners are sorted
            // to give one text for the same area.
            const CBbPair from{std::min(sheet().ptSelFrom.x, sheet().ptSelTo.x),
                               std::min(sheet().ptSelFrom.y, sheet().ptSelTo.y)};
            const CBbPair to{std::max(sheet().ptSelFrom.x, sheet().ptSelTo.x),
                             std::max(sheet().ptSelFrom.y, sheet().ptSelTo.y)};
            text += " " + name(from) + ":" + name(to);
        }
        return text + " " + std::to_string(sheet().nSelMode);
    }

    // The order matters: the view is built on doc, and members are destroyed in reverse, so the
    // view goes before the document and the prompt outlives both.
    platform::ScopedScriptedPrompt prompt;
    CKwbbDoc doc;
    std::unique_ptr<CKwbbView> view;
};

TEST(ReportGeometry, SizesAreTruncatedPerColumnAndHeadersFollowTheZoom) {
    CKwbbData sheet = test::SizedSheet(2, 10);
    sheet.aColWidth.assign(10, 100);
    const struct {
        int zoom;
        int header;
        int columnHeader;
        int column;
        int tenColumns;
    } cases[] = {{100, 30, 20, 37, 370}, {150, 45, 30, 56, 560}, {25, 7, 5, 9, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        sheet.nScrFact = c.zoom;
        const CKwbbGeometry geometry(sheet);
        EXPECT_EQ(geometry.HeaderWidth(), c.header);
        EXPECT_EQ(geometry.HeaderHeight(), c.columnHeader);
        EXPECT_EQ(geometry.ColumnWidth(0), c.column);
        EXPECT_EQ(geometry.ColumnX(10) - geometry.ColumnX(0), c.tenColumns) << "no drift from summed sizes";
        EXPECT_EQ(geometry.ColumnAtScrollPos(1000000), 9)
            << "the thumb past the end stays on the last column";
    }
    // The zoom is still 25 from the last case, where the headers measured 7 and 5, so the zeros
    // come from the two switches and not from rounding.
    const CKwbbGeometry other(sheet, false, false);
    EXPECT_EQ(other.HeaderWidth(), 0);
    EXPECT_EQ(other.HeaderHeight(), 0);
}

TEST_F(ViewFixture, LinesSpansAndCodedTextArePainted) {
    // Puts the current cell in C4, away from the cells whose pixels are sampled below.
    sheet().ptCur = {2, 3};
    // Row 1 spans the three columns, centred.
    for (int c = 0; c < 3; ++c) {
        // Each cell of a span stores the same first and last cell, here {0, 1} to {2, 1}, so all
        // three have to be filled in.
        const std::size_t i = sheet().CellIndex(c, 1);
        sheet().aAlign[i] = {6, 0};
        sheet().aAlignFrom[i] = {0, 1};
        sheet().aAlignTo[i] = {2, 1};
    }
    sheet().aCells[sheet().CellIndex(0, 1)] = "MMMM";
    // A thick left line for cell B3, a red coded text in C1.
    sheet().aLineType[sheet().PointIndex(1, 2)].x = 2;
    // The colour number has red in its low byte, so 255 is pure red. The hex escapes end properly
    // because Q and W are not hex digits; a letter from A to F there would become part of the
    // escape.
    sheet().aCells[sheet().CellIndex(2, 0)] = "\x1bQ255\x1cWWWW";
    const QImage image = Render();

    const int inner = ColumnLeft(1);
    // Samples a few pixels below the row's top so that the horizontal line there cannot be
    // mistaken for the vertical one.
    EXPECT_TRUE(Dark(image, inner, RowTop(0) + 5)) << "an inner grid line";
    EXPECT_FALSE(Dark(image, inner, RowTop(1) + 3)) << "a span hides its inner lines";
    // The spanned text sits in the middle of the three columns, not in the first one.
    int left = 10000;
    // Starts with left greater than right, so if no dark pixel is found the ASSERT_LT below fails.
    int right = -1;
    // The margins keep the span's outer lines out of the scan, which leaves the text as the dark
    // part.
    for (int x = ColumnLeft(0) + 2; x < ColumnLeft(3) - 2; ++x)
        for (int y = RowTop(1) + 3; y < RowTop(2) - 3; ++y)
            if (Dark(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right) << "the span's text is drawn";
    // (30 + 369) / 2 is 199. The tolerance of 4 allows for the blank edges of the letters, and
    // text starting in the first column at its left edge would fail the check on left as well.
    const int middle = (ColumnLeft(0) + ColumnLeft(3)) / 2;
    EXPECT_NEAR((left + right) / 2, middle, 4);
    EXPECT_GT(left, ColumnLeft(1) - 60);

    // The grid line is at x 143, so a thick one also covers 142 and 144. The next check looks at
    // 144 in row 1, where the same grid line is thin.
    EXPECT_TRUE(Dark(image, inner - 1, RowTop(2) + 5) && Dark(image, inner + 1, RowTop(2) + 5))
        << "thick is 3 wide";
    EXPECT_FALSE(Dark(image, inner + 1, RowTop(0) + 5)) << "thin is 1 wide";
    bool red = false;
    for (int x = ColumnLeft(2); x < ColumnLeft(3); ++x)
        for (int y = RowTop(0); y < RowTop(1); ++y)
            red = red || (qRed(image.pixel(x, y)) > 150 && qGreen(image.pixel(x, y)) < 100);
    EXPECT_TRUE(red) << "the colour code colours the text";

    EXPECT_TRUE(Dark(image, ColumnLeft(3), RowTop(0) + 5)) << "the last column's right line";
    EXPECT_TRUE(Dark(image, ColumnLeft(0) + 5, RowTop(4))) << "the last row's bottom line";
    for (int x = ColumnLeft(3) + 1; x < image.width(); x += 7)
        EXPECT_TRUE(White(image, x, RowTop(1) + 5)) << "white beyond the sheet at " << x;
}

TEST_F(ViewFixture, MouseAndKeysMoveTheSelection) {
    Render();
    const int cx = ColumnLeft(1) + 20;  // inside column B
    const int ry = RowTop(2) + 10;      // inside row 3
    // Each state gives the current cell first, then the area if there is one, then the mode. A
    // heading click makes the first cell of its column or row current, and shift keeps the current
    // cell as the anchor while the other end moves.
    const struct {
        const char* name;
        std::function<void(ViewFixture&)> act;
        const char* state;
    } cases[] = {
        {"click a cell", [&](ViewFixture& f) { f.Click(cx, ry); }, "B3 0"},
        {"click a column heading", [&](ViewFixture& f) { f.Click(cx, 5); }, "B1 B1:B4 2"},
        {"click a row heading", [&](ViewFixture& f) { f.Click(5, ry); }, "A3 A3:C3 2"},
        {"click the corner", [&](ViewFixture& f) { f.Click(5, 5); }, "A1 A1:C4 2"},
        {"shift-click extends from the anchor",
         [&](ViewFixture& f) {
             f.Click(ColumnLeft(0) + 5, RowTop(0) + 5);
             f.Click(cx, ry, Qt::ShiftModifier);
         },
         "A1 A1:B3 2"},
        {"right, then down", [](ViewFixture& f) { f.Key(Qt::Key_Right), f.Key(Qt::Key_Down); }, "B2 0"},
        {"tab then enter", [](ViewFixture& f) { f.Key(Qt::Key_Tab), f.Key(Qt::Key_Return); }, "B2 0"},
        {"shift-down selects an area", [](ViewFixture& f) { f.Key(Qt::Key_Down, Qt::ShiftModifier); },
         "A1 A1:A2 2"},
        {"escape collapses",
         [](ViewFixture& f) {
             f.Key(Qt::Key_Down, Qt::ShiftModifier);
             f.Key(Qt::Key_Escape);
         },
         "A1 0"},
        {"ctrl-down and ctrl-right go to the far edges",
         [](ViewFixture& f) {
             f.Key(Qt::Key_Down, Qt::ControlModifier), f.Key(Qt::Key_Right, Qt::ControlModifier);
         },
         "C4 0"},
        {"up at the first row stays", [](ViewFixture& f) { f.Key(Qt::Key_Up); }, "A1 0"},
        {"page down goes to the last row of a short sheet", [](ViewFixture& f) { f.Key(Qt::Key_PageDown); },
         "A4 0"},
        {"shift-page down extends", [](ViewFixture& f) { f.Key(Qt::Key_PageDown, Qt::ShiftModifier); },
         "A1 A1:A4 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from A1 with nothing selected; without this reset the selection left
        // by one case would change the next.
        sheet().ptCur = sheet().ptSelFrom = sheet().ptSelTo = {0, 0};
        sheet().nSelMode = 0;
        sheet().aAreas.clear();
        c.act(*this);
        EXPECT_EQ(State(), c.state);
    }
}

TEST_F(ViewFixture, TypingGoesIntoTheCellAsOneUndoStepAndTheCaretCrossesCells) {
    Render();
    Key(0, Qt::NoModifier, QStringLiteral("AB"));
    Key(0, Qt::NoModifier, QStringLiteral("中"));
    EXPECT_EQ(doc.GetLayerText(0, 0, 0), "AB中");
    // A and B count one each and the Chinese character two, so the caret stands at 4 after three
    // characters.
    EXPECT_EQ(sheet().nCaret, 4) << "a Chinese character is two bytes wide";
    EXPECT_EQ(doc.m_arrUndo.size(), 1u) << "one step for a run of typing";
    EXPECT_TRUE(doc.IsModified());
    // Takes away the whole two-wide character, leaving the caret at 2, and opens a new undo step
    // instead of joining the run of typing.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(doc.GetLayerText(0, 0, 0), "AB");
    EXPECT_EQ(doc.m_arrUndo.size(), 2u);
    Key(Qt::Key_Left);
    EXPECT_EQ(State(), "A1 0") << "the caret moves inside the text first";
    EXPECT_EQ(sheet().nCaret, 1);
    // The first Right takes the caret from 1 to 2, the end of "AB"; only the second leaves the
    // cell.
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(State(), "B1 0") << "at the end of the text Right goes to the next cell";
    Key(Qt::Key_Left);
    EXPECT_EQ(State(), "A1 0");
    EXPECT_EQ(sheet().nCaret, 2) << "arriving from the right the caret stands at the end";

    // Nothing is typed into a selected area, nor into a read-only report.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(0, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(doc.GetLayerText(0, 0, 0), "AB");
    EXPECT_EQ(doc.GetLayerText(0, 1, 0), "");
    // Goes back to a single cell, so that the next check fails to type because of the read-only
    // flag and not because of the area.
    Key(Qt::Key_Escape);
    doc.m_bReadOnly = true;
    Key(0, Qt::NoModifier, QStringLiteral("x"));
    EXPECT_EQ(doc.GetLayerText(0, 0, 0), "AB");
    EXPECT_FALSE(view->CaretRect().isValid()) << "a read-only report shows no caret";
}

TEST_F(ViewFixture, DraggedBordersSizeColumnsAndRowsAndCanBeUndone) {
    Render();
    std::string status;
    // Keeps the text of pane 0 only, which is where the size is shown during a drag.
    view->m_setStatusText = [&](int pane, const std::string& text) {
        if (pane == 0) status = text;
    };
    // Column A's border moved 50 pixels right: 163 pixels are 429 tenths.
    Mouse(QEvent::MouseButtonPress, ColumnLeft(1) + 1, 10);
    // The press was one pixel right of the border, and the move ends 50 pixels from the press. The
    // width becomes 113 + 50 = 163, so the distance between the grip and the border does not
    // count.
    Mouse(QEvent::MouseMove, ColumnLeft(1) + 51, 10);
    EXPECT_EQ(status, "A 栏宽：43.0毫米");
    Mouse(QEvent::MouseButtonRelease, ColumnLeft(1) + 51, 10);
    EXPECT_EQ(sheet().aColWidth, (std::vector<std::int32_t>{429, 300, 300}));
    EXPECT_EQ(status, "") << "the size leaves the status bar when the drag ends";
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(sheet().aColWidth, (std::vector<std::int32_t>{300, 300, 300}));

    // Row 2's border dragged above row 2's top closes it and sizes row 1 from its own top.
    Mouse(QEvent::MouseButtonPress, 10, RowTop(2));
    // No move event is sent: the position of the release alone decides the sizes. It lies 10
    // pixels below row 1's top, which gives row 1 its 26 tenths.
    Mouse(QEvent::MouseButtonRelease, 10, RowTop(0) + 10);
    EXPECT_EQ(sheet().aRowHeight[1], 0);
    EXPECT_EQ(sheet().aRowHeight[0], 26);
    // Just below row 1's border, whose next row is hidden, the hidden row opens.
    int column = 0;
    int row = 0;
    // The 26 tenths are drawn as 9 pixels, so the shared border is at RowTop(0) + 9. Two pixels
    // below it the hidden row 2 (index 1) is hit, two pixels above it row 1 (index 0).
    EXPECT_EQ(view->HitTestBorder(QPoint(10, RowTop(0) + 9 + 2), column, row), CKwbbView::kHitHiddenBorder);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(view->HitTestBorder(QPoint(10, RowTop(0) + 9 - 2), column, row), CKwbbView::kHitBorder);
    EXPECT_EQ(row, 0);
}

TEST_F(ViewFixture, FormatPresetsAlignLineAndStyleTheTarget) {
    // Sets an area directly, with from as the current cell, the way a drag from that corner would
    // leave it.
    const auto select = [&](CBbPair from, CBbPair to) {
        sheet().nSelMode = 2;
        sheet().ptSelFrom = from;
        sheet().ptSelTo = to;
        sheet().ptCur = from;
    };
    // Asks the view for the command's state as a menu would, with a fresh CommandState for each
    // question.
    const auto checked = [&](int id) {
        CommandState state(id);
        view->OnUpdateCommand(state);
        return state.IsChecked();
    };
    // Across rows on an area: every cell spans the area's rows.
    select({0, 0}, {1, 2});
    ASSERT_TRUE(view->OnCommand(res::kCmdRowsCentre));
    // Looks at B3, the corner farthest from the current cell, to show that the preset reaches the
    // whole area.
    EXPECT_EQ(sheet().aAlign[sheet().CellIndex(1, 2)].y, 4);
    EXPECT_EQ(sheet().aAlignFrom[sheet().CellIndex(1, 2)].y, 0);
    EXPECT_EQ(sheet().aAlignTo[sheet().CellIndex(1, 2)].y, 2);
    EXPECT_TRUE(checked(res::kCmdRowsCentre));
    // An across value for one cell keeps its base value.
    sheet().nSelMode = 0;
    sheet().ptCur = {2, 3};
    ASSERT_TRUE(view->OnCommand(res::kCmdSpanCentre));
    EXPECT_EQ(sheet().aAlign[sheet().CellIndex(2, 3)].x, 2);

    // 43343 removes the inner lines only, 33354 the frame as well.
    select({0, 0}, {1, 1});
    ASSERT_TRUE(view->OnCommand(43343));
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(1, 0)].x, 0) << "inner vertical";
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(0, 1)].y, 0) << "inner horizontal";
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(0, 0)].x, 1) << "left side stays";
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(2, 0)].x, 1) << "right side stays";
    ASSERT_TRUE(view->OnCommand(33354));
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(0, 0)].x, 0);
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(2, 1)].x, 0);
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(1, 2)].y, 0) << "bottom side";
    // Point (2, 2) holds the line going down beside row 3, just below the area, so the preset must
    // leave it alone.
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(2, 2)].x, 1) << "outside the target";
    ASSERT_TRUE(view->OnCommand(res::kCmdFrameThickGridThin));
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(0, 0)].x, 2);
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(1, 0)].x, 1);
    // A single replay takes back the frame and the grid together and returns to the state after
    // 33354, where the lines were 0.
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(sheet().aLineType[sheet().PointIndex(0, 0)].x, 0) << "one undo step per preset";

    // Bold on a partly bold target makes it all bold, then all normal.
    sheet().aCells[sheet().CellIndex(0, 0)] = "\x1bGA";
    sheet().aCells[sheet().CellIndex(1, 0)] = "B";
    select({0, 0}, {1, 0});
    ASSERT_TRUE(view->OnCommand(res::kCmdBold));
    EXPECT_EQ(CKwbbDoc::ParseFontCodes(doc.GetLayerText(1, 0, 0), 1).weight, 700);
    EXPECT_EQ(CKwbbDoc::ParseFontCodes(doc.GetLayerText(0, 0, 0), 1).weight, 700);
    ASSERT_TRUE(view->OnCommand(res::kCmdBold));
    EXPECT_EQ(CKwbbDoc::ParseFontCodes(doc.GetLayerText(0, 0, 0), 1).weight, 400);
    EXPECT_EQ(CKwbbDoc::ParseFontCodes(doc.GetLayerText(1, 0, 0), 1).weight, 400);
}

TEST_F(ViewFixture, InsertedRowsAndColumnsCopyTheirNeighbourAndGrowEveryArray) {
    CKwbbDoc empty;
    // An empty document has no neighbour to copy, so the new columns and rows take the defaults,
    // 300 and 70 tenths. Columns are added while there are no rows yet, and their count must
    // survive until the rows come.
    empty.InsertCols(0, 2);
    empty.InsertRows(0, 3);
    const CKwbbData& made = empty.m_dataMain;
    EXPECT_EQ(made.nRowNum, 3);
    EXPECT_EQ(made.nColNum, 2);
    EXPECT_EQ(made.aRowHeight, (std::vector<std::int32_t>(3, 70)));
    EXPECT_EQ(made.aColWidth, (std::vector<std::int32_t>(2, 300)));
    // Lines are kept per grid point, so 3 rows and 2 columns need 4 * 3 = 12 entries, while arrays
    // kept per cell need 6.
    EXPECT_EQ(made.aLineType.size(), 12u);
    EXPECT_EQ(made.aLineColor[5], (CBbPair{bb::kDefaultGridColor, bb::kDefaultGridColor}));
    EXPECT_EQ(made.aCells.size(), 6u);
    EXPECT_EQ(made.aNumFormat[5], (CBbPair{2, 2}));

    sheet().aRowHeight[1] = 90;
    sheet().aBackColor[sheet().CellIndex(2, 1)] = 0x00FF00;
    sheet().aCells[sheet().CellIndex(2, 1)] = "x";
    // Puts two rows before index 1, so the old row moves to index 3. The new rows 1 and 2 take its
    // height of 90 and its back colour but not its text.
    doc.InsertRows(1, 2);
    EXPECT_EQ(sheet().nRowNum, 6);
    EXPECT_EQ(sheet().aRowHeight, (std::vector<std::int32_t>{70, 90, 90, 90, 70, 70}));
    EXPECT_EQ(sheet().aBackColor[sheet().CellIndex(2, 2)], 0x00FF00);
    EXPECT_EQ(sheet().aCells[sheet().CellIndex(2, 1)], "");
    EXPECT_EQ(sheet().aCells[sheet().CellIndex(2, 3)], "x") << "the old row moved down";
    // A position of -1 adds the column at the right end: "x" is still found in column 2
    // afterwards. CellIndex is asked again because the column count has changed.
    doc.InsertCols(-1, 1);
    EXPECT_EQ(sheet().nColNum, 4);
    EXPECT_EQ(sheet().aCells[sheet().CellIndex(2, 3)], "x");
    // 6 rows and 4 columns give 7 * 5 grid points and 24 cells.
    EXPECT_EQ(sheet().aLineType.size(), 7u * 5u);
    EXPECT_EQ(sheet().aCells.size(), 24u);
}

}  // namespace
