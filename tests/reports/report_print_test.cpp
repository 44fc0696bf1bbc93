// A report on paper: pages cut between whole rows and columns with the fixed reference rows and
// columns on every page, printed to PDF and previewed from the report window's menus; the page setup
// dialog; the window's bars taking their states from the menu's rules; the calculator key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "common/pdf_text.h"
#include "common/temp_folder.h"
#include "core/op_log.h"
#include "core/text_basics.h"
#include "platform/scripted_prompt.h"
#include "report_app.h"
#include "report_fixture.h"
#include "reports/bb_data_type.h"
#include "reports/bb_page_setup_dlg.h"
#include "reports/bb_row_col_dlg.h"
#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"
#include "shell/menu_builder.h"
#include "ui/calc_dlg.h"
#include "ui/dialog_fixture.h"
#include "ui/print_selection.h"

namespace {

// ---- Pages of a sheet, without a window.

struct PageCase {
    // Lengths are in tenths of a millimetre. Break and first-column entries are zero-based column
    // indices, and a break names the last column of its page, not the first of the next.
    const char* what;
    std::vector<std::int32_t> widths;  // column widths; every row 70 high
    int rows;
    CBbRect fixed;
    std::vector<std::int32_t> columnBreaks;
    bool byColumn;
    std::vector<int> firstColumns;  // the first body column of each page across
};

// With nothing fixed, five columns of 300 take 1500 of the 1700 and the sixth moves on. One fixed
// column on each side leaves 1100, room for three body columns, so the pages start at 1 and 4.
// Printed by column, 1400 remain beside the fixed column and hold two strips of 600, giving starts
// at 1 and 3.
TEST(ReportPages, ColumnsAreCutBetweenWholeColumns) {
    // Paper 2100 wide less 400 of margins: 1700 across for the fixed and the body columns.
    const PageCase cases[] = {
        {"exactly full page keeps its last column",
         {300, 300, 300, 300, 300, 300},
         4,
         {0, 0, 0, 0},
         {},
         false,
         {0, 5}},
        {"fixed columns take room from every page",
         {300, 300, 300, 300, 300, 300},
         4,
         {1, 0, 1, 0},
         {},
         false,
         {1, 4}},
        {"a column wider than a page gets one of its own",
         {300, 2000, 300},
         4,
         {0, 0, 0, 0},
         {},
         false,
         {0, 1, 2}},
        {"a break ends the page after the chosen column",
         {300, 300, 300, 300},
         4,
         {0, 0, 0, 0},
         {1},
         false,
         {0, 2}},
        {"a break on the last column opens no empty page", {300, 300, 300}, 4, {0, 0, 0, 0}, {2}, false, {0}},
        {"by column: breaks ignored, each column with the fixed ones",
         {300, 300, 300, 300, 300},
         4,
         {1, 0, 0, 0},
         {1},
         true,
         {1, 3}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        CKwbbDoc doc;
        doc.m_dataMain = test::SizedSheet(c.rows, static_cast<int>(c.widths.size()));
        // The widths replace those SizedSheet gave, one entry for each column; the sheet was made
        // with the same number of columns.
        doc.m_dataMain.aColWidth = c.widths;
        doc.m_dataMain.rectStatic = c.fixed;
        doc.m_dataMain.aColBreaks = c.columnBreaks;
        doc.m_bPrintByCol = c.byColumn;
        const CBbPair pages = doc.CountPages(100);
        ASSERT_EQ(pages.x, static_cast<int>(c.firstColumns.size()));
        // Four rows of 70 need 280 of the 2520 available downwards, so the cases differ only
        // across.
        EXPECT_EQ(pages.y, 1);
        for (int page = 0; page < pages.x; ++page) {
            const CBbRect rect = doc.GetPageRect(page, 0);
            EXPECT_EQ(rect.left, c.firstColumns[static_cast<std::size_t>(page)]) << page;
            // The right edge is exclusive. Each page ends where the next begins, and the last ends
            // before the fixed columns on the right, which are not body columns.
            const int end = page + 1 < pages.x ? c.firstColumns[static_cast<std::size_t>(page) + 1]
                                               : doc.m_dataMain.nColNum - c.fixed.right;
            EXPECT_EQ(rect.right, end) << page;
        }
    }
}

// Zero pages is a regular result that callers have to expect, for example when the margins leave
// nothing: 1050 + 1050 takes up the whole paper width of 2100.
TEST(ReportPages, NoRoomForBodyCellsGivesNoPages) {
    CKwbbDoc doc;
    doc.m_dataMain = test::SizedSheet(4, 3);
    doc.m_dataMain.rectStatic = {0, 0, 0, 0};
    EXPECT_EQ(doc.CountPages(100), (CBbPair{1, 1}));
    doc.m_dataMain.rectBound = {1050, 250, 1050, 200};  // margins as wide as the paper
    EXPECT_EQ(doc.CountPages(100), (CBbPair{}));
    // Asking for a page when there are none gives an empty rectangle.
    EXPECT_EQ(doc.GetPageRect(0, 0), (CBbRect{}));
    doc.m_dataMain.rectBound = {200, 250, 200, 200};
    doc.m_dataMain.rectStatic = {3, 0, 0, 0};  // every column fixed
    // All three columns are fixed, so there is no body column left although the paper has room.
    EXPECT_EQ(doc.CountPages(100), (CBbPair{}));
    // Rows go down the same way: print by row gives every row its fixed rows.
    doc.m_dataMain = test::SizedSheet(40, 1);
    doc.m_dataMain.rectStatic = {0, 10, 0, 0};
    // The ten fixed rows leave 30 body rows, which at 26 a page need two pages.
    EXPECT_EQ(doc.CountPages(100).y, 2);  // 2520 - 700 of fixed rows: 26 rows a page
    doc.TogglePrintByRow();
    // The fixed rows are taken off the page once before the strips are counted: 2520 - 700 leaves
    // 1820, which holds two strips of 770, not three. The 30 body rows then need 15 pages.
    EXPECT_EQ(doc.CountPages(100).y, 15);  // 770 a strip: two strips a page
    doc.TogglePrintByCol();
    EXPECT_FALSE(doc.m_bPrintByRow) << "the two print modes exclude each other";
}

// A new report gets its rows and columns from 增加行、栏: its default fixed ones (上边 2, 下边 1,
// 左边 1, 右边 1) leave a body to print on a small table, the trailing ones given up first.
TEST(ReportPages, ANewSheetsDefaultFixedRowsAndColumnsLeaveABody) {
    // The expected sides are left, top, right, bottom. With 3 rows, 2 + 1 fixed would leave no
    // body, so the bottom one is dropped. With 2 rows the top count must also shrink to 1, and
    // with a single row or column nothing stays fixed in that direction.
    const struct {
        int rows;
        int columns;
        CBbRect fixed;
    } cases[] = {
        {7, 2, {1, 2, 0, 1}}, {3, 3, {1, 2, 1, 0}}, {2, 1, {0, 1, 0, 0}},
        {1, 1, {0, 0, 0, 0}}, {4, 3, {1, 2, 1, 1}}, {60, 20, {1, 2, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        CKwbbDoc doc;
        // Rows go in first, so the check below can show that the fixed counts are adjusted only
        // once the sheet has both rows and columns.
        doc.InsertRows(0, c.rows);
        EXPECT_EQ(doc.m_dataMain.rectStatic, bb::kDefaultFixed) << "rows alone are no table yet";
        doc.InsertCols(0, c.columns);
        EXPECT_EQ(doc.m_dataMain.rectStatic, c.fixed);
        const CBbPair pages = doc.CountPages(100);
        EXPECT_GT(pages.x * pages.y, 0);
        // Growing it later changes nothing.
        doc.InsertCols(0, 3);
        // The adjustment happens once. A 7 x 2 sheet that grows to five columns does not get its
        // fixed right column back.
        EXPECT_EQ(doc.m_dataMain.rectStatic, c.fixed);
    }
    // A set-up that is no longer the default is the user's: it stays, even leaving nothing.
    CKwbbDoc doc;
    // Two fixed columns on the left differ from the default. The two columns inserted below are
    // therefore both fixed, and the sheet has no pages.
    doc.m_dataMain.rectStatic = {2, 0, 0, 0};
    doc.InsertCols(0, 2);
    doc.InsertRows(0, 7);
    EXPECT_EQ(doc.m_dataMain.rectStatic, (CBbRect{2, 0, 0, 0}));
    EXPECT_EQ(doc.CountPages(100), (CBbPair{}));
    // So does a stored one: a small report saved with the default reads back as it was saved.
    test::TempFolder folder;
    platform::ScopedScriptedPrompt prompt;
    const std::string path = folder.file("small.kvz");
    // On two columns the default fixes one left and one right and leaves no body. Loading must
    // still return it unchanged, since the adjustment belongs to a new sheet and not to a stored
    // one.
    ASSERT_TRUE(test::SizedSheet(7, 2).SaveFile(path));
    CKwbbData stored;
    ASSERT_TRUE(stored.LoadFile(path));
    EXPECT_EQ(stored.rectStatic, bb::kDefaultFixed);
}

// A report file from elsewhere with negative fixed columns or margins past any int: read back, its
// pages are counted at once (no walk over millions of columns, no overflowing sums).
TEST(ReportPages, DamagedPageSettingsOfAFileAreClampedOnReading) {
    test::TempFolder folder;
    platform::ScopedScriptedPrompt prompt;
    // Subtracting two margins of this size from the paper width would overflow a 32-bit integer,
    // which is what makes it a useful limit to test.
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* what;
        CBbRect fixed;
        CBbRect margins;
    } cases[] = {
        {"negative fixed columns", {-5, 0, -134217728, 0}, {200, 250, 200, 200}},
        {"margins at the lowest int", {0, 0, 0, 0}, {kLowest, kLowest, kLowest, kLowest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CKwbbData damaged = test::SizedSheet(4, 3);
        damaged.rectStatic = c.fixed;
        damaged.rectBound = c.margins;
        const std::string path = folder.file("damaged.kvz");
        ASSERT_TRUE(damaged.SaveFile(path));
        CKwbbDoc doc;
        // The file is loaded straight into the document's sheet, so the page count below works on
        // the values as they were read.
        ASSERT_TRUE(doc.m_dataMain.LoadFile(path));
        EXPECT_EQ(doc.CountPages(100), (CBbPair{1, 1}));
        // With the settings brought back into range, the whole sheet of 3 columns and 4 rows is
        // the body of a single page.
        EXPECT_EQ(doc.GetPageRect(0, 0), (CBbRect{0, 0, 3, 4}));
    }
}

// ---- Dialog 831.

// Runs the dialog on a 10-row, 5-column sheet with one fixed top row and one fixed right column;
// `act` works its controls and answers.
int RunPageSetup(CBbPageSetupDlg& dialog, std::function<void(CBbPageSetupDlg&)> act) {
    // The dialog checks its input against these counts, and the height and width arrays must have
    // as many entries as there are rows and columns.
    dialog.m_nRows = 10;
    dialog.m_nCols = 5;
    dialog.m_rectStatic = {0, 1, 1, 0};
    dialog.m_arrRowHeight.assign(10, 70);
    dialog.m_arrColWidth.assign(5, 300);
    // The callback is registered before exec, which blocks until the callback closes the dialog;
    // its result tells whether OK was accepted.
    test::answerModal<CBbPageSetupDlg>(std::move(act));
    return dialog.exec();
}

QString FieldText(CBbPageSetupDlg& dialog, int id) {
    return dialog.control<QLineEdit>(id)->text();
}

TEST(PageSetupDialog, LandscapePaperShowsUprightInEitherUnitAndTheScaleSnapsToItsStep) {
    platform::ScopedScriptedPrompt prompt;
    CBbPageSetupDlg dialog;
    // Orientation is kept apart from the paper size here: the fields show 210 by 297 in spite of
    // landscape, and the size after OK is still the upright one.
    dialog.m_bLandscape = true;
    dialog.m_nScale = 103;
    std::vector<QString> shown;
    QString scale;
    const int result = RunPageSetup(dialog, [&](CBbPageSetupDlg& d) {
        scale = d.control<QComboBox>(res::kPageSetupScale)->currentText();
        // Each round reads the fields first and then switches the unit: millimetres are read,
        // centimetres clicked, centimetres read, millimetres clicked. The reading after the loop
        // shows that the way back loses nothing.
        for (const int unit : {res::kPageSetupCentimetres, res::kPageSetupMillimetres}) {
            shown.push_back(FieldText(d, res::kPageSetupPaperWidth));
            shown.push_back(FieldText(d, res::kPageSetupPaperLength));
            d.control<QRadioButton>(unit)->click();
        }
        shown.push_back(FieldText(d, res::kPageSetupPaperWidth));
        d.OnCommand(res::kIdOk);
    });
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(scale, "100％");
    EXPECT_EQ(shown, (std::vector<QString>{"210.00", "297.00", "21.00", "29.70", "210.00"}));
    // The dialog's fields are in tenths of a millimetre, so 210.00 mm is held as 2100.
    EXPECT_EQ(dialog.m_nPaperWidth, 2100);
    EXPECT_EQ(dialog.m_nPaperLength, 2970);
    // 103 is no step of the scale list. It is shown as 100％ and also stored as 100 after OK, even
    // though the user never touched it.
    EXPECT_EQ(dialog.m_nScale, 100);
    EXPECT_TRUE(dialog.m_bLandscape);
}

TEST(PageSetupDialog, ThePageOrderIsDrawnAndFollowsItsButtons) {
    platform::ScopedScriptedPrompt prompt;
    CBbPageSetupDlg dialog;
    std::vector<QImage> pictures;
    RunPageSetup(dialog, [&](CBbPageSetupDlg& d) {
        auto* picture = d.findChild<QWidget*>(QStringLiteral("pageOrderPicture"));
        ASSERT_NE(picture, nullptr);
        for (const int order : {res::kPageSetupRowsFirst, res::kPageSetupColumnsFirst}) {
            d.control<QRadioButton>(order)->click();
            // The picture is grabbed right after each click, while that order is the selected one.
            pictures.push_back(picture->grab().toImage());
        }
        d.reject();
    });
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].size(), QSize(71, 47));
    // Comparing the two images proves that the drawing follows the buttons without tying the test
    // to exact pixels.
    EXPECT_NE(pictures[0], pictures[1]) << "across first and down first look different";
    EXPECT_FALSE(pictures[0].allGray()) << "something is drawn";
}

TEST(PageSetupDialog, RefusesWhatCannotBePaginated) {
    platform::ScopedScriptedPrompt prompt;
    // Selects list items by zero-based index, so {3, 4} means rows 4 and 5, which are neighbours
    // and cannot both end a page.
    const auto select = [](QListWidget* list, std::initializer_list<int> items) {
        for (const int item : items)
            list->item(item)->setSelected(true);
    };
    const struct {
        std::function<void(CBbPageSetupDlg&)> change;
        const char* message;
    } cases[] = {
        {[&](CBbPageSetupDlg& d) {
             select(d.control<QListWidget>(res::kPageSetupRowBreaks), {3, 4});
         },
         "行分页线不能连续！"},
        {[&](CBbPageSetupDlg& d) { select(d.control<QListWidget>(res::kPageSetupRowBreaks), {0}); },
         "上边固定参照行不能选为行分页线！"},
        {[&](CBbPageSetupDlg& d) { select(d.control<QListWidget>(res::kPageSetupColumnBreaks), {4}); },
         "右边固定参照栏不能选为栏分页线！"},
        {[](CBbPageSetupDlg& d) {
             // 150 mm + 100 mm exceeds the paper width of 210 mm.
             d.control<QLineEdit>(res::kPageSetupLeft)->setText(QStringLiteral("150"));
             d.control<QLineEdit>(res::kPageSetupRight)->setText(QStringLiteral("100"));
         },
         "纸张宽、页面左边距、右边距三个数字互相矛盾！"},
        {[](CBbPageSetupDlg& d) {
             // 6 + 5 fixed rows exceed the ten rows of the sheet.
             d.control<QLineEdit>(res::kPageSetupFixedTop)->setText(QStringLiteral("6"));
             d.control<QLineEdit>(res::kPageSetupFixedBottom)->setText(QStringLiteral("5"));
         },
         "上边固定行数、下边固定行数、总行数三个数字互相矛盾！"},
        {[](CBbPageSetupDlg& d) {
             d.control<QLineEdit>(res::kPageSetupPaperWidth)->setText(QStringLiteral("0"));
         },
         "纸张宽度不合理！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The messages of the case before are dropped, so lastText below can only come from this
        // one.
        prompt.clear();
        CBbPageSetupDlg dialog;
        const int result = RunPageSetup(dialog, [&c](CBbPageSetupDlg& d) {
            c.change(d);
            d.OnCommand(res::kIdOk);
            // A refused OK leaves the dialog open. Rejecting it ends exec, and that gives the
            // Rejected result checked below.
            if (d.isVisible()) d.reject();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(prompt.lastText(), c.message);
    }
    // Spinning a fixed count stops where the rows run out; breaks of body rows are kept.
    CBbPageSetupDlg dialog;
    const int result = RunPageSetup(dialog, [](CBbPageSetupDlg& d) {
        d.control<QLineEdit>(res::kPageSetupFixedTop)->setText(QStringLiteral("9"));
        // No row is fixed at the bottom, so the top count can go from 9 to 10, the number of rows,
        // and no further. One step down brings it back to 9.
        EXPECT_TRUE(d.OnSpin(res::kPageSetupFixedTopSpin, true));
        EXPECT_FALSE(d.OnSpin(res::kPageSetupFixedTopSpin, true));
        EXPECT_TRUE(d.OnSpin(res::kPageSetupFixedTopSpin, false));
        EXPECT_TRUE(d.OnSpin(res::kPageSetupTopSpin, true));
        auto* rows = d.control<QListWidget>(res::kPageSetupRowBreaks);
        // NoUpdate makes item 8 current without selecting it. Otherwise the ninth row, which is a
        // fixed one, would count as a break as well.
        rows->setCurrentRow(8, QItemSelectionModel::NoUpdate);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
        QApplication::sendEvent(rows, &down);  // Ctrl+Down toggles row 10 on
        d.OnCommand(res::kIdOk);
        if (d.isVisible()) d.reject();
    });
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.m_rectStatic.top, 9);
    EXPECT_EQ(dialog.m_rectBound.top, 1);  // 0.1 mm up from none
    // Rows 1 to 9 are fixed, so index 9, the tenth row, is the only body row and may carry a
    // break.
    EXPECT_EQ(dialog.m_arrRowBreaks, (std::vector<std::int32_t>{9}));
}

// ---- The report window of the running program.

std::set<std::string> Words(const std::string& text) {
    // Splitting at blanks gives whole words, so a search for "A3" does not find "A33" as a search
    // in the text would.
    std::istringstream in(text);
    std::set<std::string> words;
    for (std::string word; in >> word;)
        words.insert(word);
    return words;
}

std::string NoBlanks(std::string text) {
    // Text taken from a PDF may be divided by blanks and line ends. Without them a label such as
    // 第1页共10页 is found as one piece.
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    return text;
}

// Starts the whole program, creates a report through the tree's New command and works in its
// window. Pages are printed to PDF and read back as text, so the tests judge what lands on paper.
struct ReportPrinting : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(app.Start());
        // This has to follow Start, because the application brings its own printers and these are
        // to replace them.
        installed.emplace(printers);
        auto& tree = *qobject_cast<CKwbbTree*>(app.report->GetTemplateWnd());
        tree.setCurrentItem(tree.topLevelItem(0));
        ASSERT_TRUE(tree.RunCommand(res::kCmdNew));
        frame = dynamic_cast<CKwbbChildFrm*>(app.frame().ActiveChild());
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        if (frame) {
            // The answer No is queued for the question about unsaved changes, which would
            // otherwise come up without an answer when the window closes.
            prompt.queueAnswer(platform::Answer::No);
            frame->close();
        }
    }
    // The 60 × 20 report: every cell names its place, A1 carries the page number and count.
    void FillReport() {
        CKwbbDoc& doc = frame->Document();
        // The cells must exist before they are filled, and the sizes are set only after the
        // inserts have settled the number of rows and columns.
        doc.InsertCols(0, 20);
        doc.InsertRows(0, 60);
        CKwbbData& sheet = doc.m_dataMain;
        for (int row = 0; row < 60; ++row)
            for (int column = 0; column < 20; ++column)
                doc.SetLayerText(column, row, ColumnIndexToLetters(column) + std::to_string(row + 1), 0);
        // The characters 0x14 and 0x15 are replaced by the page number and the page count on
        // paper, so the third of ten pages reads 第3页共10页.
        doc.SetLayerText(0, 0, "第\x14页共\x15页", 0);
        sheet.aColWidth.assign(20, 300);
        sheet.aRowHeight.assign(60, 70);
        sheet.aColWidth[0] = 500;
        frame->View().MoveCurrentCell(0, 0);
    }
    // 编辑 → 增加行、栏 on the new report; the title cell and every other cell named by its place.
    void AddRowsAndColumns(int rows, int columns) {
        test::answerModal<CBbRowColDlg>([&](CBbRowColDlg& dialog) {
            test::setEditText(dialog, res::kRowsColsRows, std::to_string(rows));
            test::setEditText(dialog, res::kRowsColsColumns, std::to_string(columns));
            dialog.OnCommand(res::kIdOk);
        });
        // The command opens the dialog answered above. The checks after it make sure both counts
        // arrived before the loops write into the cells.
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdInsertRowsCols));
        CKwbbDoc& doc = frame->Document();
        ASSERT_EQ(doc.m_dataMain.nRowNum, rows);
        ASSERT_EQ(doc.m_dataMain.nColNum, columns);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                doc.SetLayerText(column, row, ColumnIndexToLetters(column) + std::to_string(row + 1), 0);
        doc.SetLayerText(0, 0, "收支表", 0);
    }
    std::vector<std::string> PrintToPdf(const std::string& name) {
        const std::string pdf = out.file(name);
        // The path is queued first because the print command asks for its output file while it
        // runs.
        prompt.queuePath(pdf);
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // vector does not allow.
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdPrint));
        return test::PdfPageTexts(pdf);
    }

    // Members are built in this order and destroyed in reverse: the temporary home exists before
    // the application starts and outlasts it, and the printer selection is withdrawn before the
    // printers it refers to are gone.
    shelltest::TemporaryHome home;
    test::TempFolder out{"printed"};
    platform::ScopedScriptedPrompt prompt;
    test::ReportApp app{false};
    // Only the PDF printer, installed over the application's own once it started.
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    std::optional<ScopedPrinterSelection> installed;
    CKwbbChildFrm* frame = nullptr;
};

TEST_F(ReportPrinting, SetUpThroughTheMenuPrintedToPdfWithFixedRowsAndColumnsOnEveryPage) {
    FillReport();
    // 文件 → 打印页面设置: two fixed title rows and one fixed column, nothing fixed on the right
    // and bottom.
    test::answerModal<CBbPageSetupDlg>([](CBbPageSetupDlg& dialog) {
        dialog.control<QLineEdit>(res::kPageSetupFixedRight)->setText(QStringLiteral("0"));
        dialog.control<QLineEdit>(res::kPageSetupFixedBottom)->setText(QStringLiteral("0"));
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPageSetup));
    CKwbbDoc& doc = frame->Document();
    // Only right and bottom were cleared, so one column and two rows remain fixed from the
    // default.
    EXPECT_EQ(doc.m_dataMain.rectStatic, (CBbRect{1, 2, 0, 0}));
    EXPECT_TRUE(doc.IsModified());

    // 1700 across less the 500 of column A: four columns of 300 fill a page exactly; 2520 down
    // less two title rows: 34 rows. Pages go down first ("先行后栏").
    ASSERT_EQ(doc.CountPages(100), (CBbPair{5, 2}));
    const std::vector<std::string> pages = PrintToPdf("report.pdf");
    ASSERT_EQ(pages.size(), 10u);
    for (int index = 0; index < 10; ++index) {
        SCOPED_TRACE(index);
        const std::set<std::string> words = Words(pages[static_cast<std::size_t>(index)]);
        // Pages run down first, so index / 2 picks the columns and index % 2 the rows. Index 3
        // starts at column index 5, F, and row 37, and its first body cell is F37.
        const int firstColumn = 1 + 4 * (index / 2);
        const int firstRow = 3 + 34 * (index % 2);
        EXPECT_TRUE(words.count(ColumnIndexToLetters(firstColumn) + std::to_string(firstRow)));
        EXPECT_TRUE(words.count("A" + std::to_string(firstRow))) << "the fixed column comes along";
        EXPECT_TRUE(words.count(ColumnIndexToLetters(firstColumn) + "2")) << "so do the title rows";
        // Four columns further on begins the next page across, so that cell must not be here. For
        // index 3 it would be J37.
        EXPECT_FALSE(words.count(ColumnIndexToLetters(firstColumn + 4) + std::to_string(firstRow)));
        EXPECT_NE(NoBlanks(pages[static_cast<std::size_t>(index)])
                      .find("第" + std::to_string(index + 1) + "页共10页"),
                  std::string::npos);
    }

    // Landscape with the pages numbered across first: the paper is stored as it lies.
    test::answerModal<CBbPageSetupDlg>([](CBbPageSetupDlg& dialog) {
        dialog.control<QRadioButton>(res::kPageSetupLandscape)->setChecked(true);
        dialog.control<QRadioButton>(res::kPageSetupColumnsFirst)->setChecked(true);
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPageSetup));
    // The document stores a landscape sheet with its sides exchanged, while the dialog's own
    // fields stay upright.
    EXPECT_EQ(doc.m_dataMain.sizePaper, (CBbPair{2970, 2100}));
    EXPECT_EQ(doc.m_dataMain.nPrintMode, 3);
    // 2570 across less 500: six columns; 1650 down less 140: 21 rows.
    ASSERT_EQ(doc.CountPages(100), (CBbPair{4, 3}));
    const std::vector<std::string> turned = PrintToPdf("landscape.pdf");
    // 19 body columns at six a page make four pages across, and 58 body rows at 21 make three
    // down, twelve in all.
    ASSERT_EQ(turned.size(), 12u);
    // Across first, page two begins after the six columns B to G, still at row 3. After four pages
    // the next band starts at row 3 + 21 = 24.
    EXPECT_TRUE(Words(turned[1]).count("H3")) << "the second page is the next one across";
    EXPECT_TRUE(Words(turned[4]).count("B24")) << "the fifth starts the second row of pages";

    // 逐行打印: every body row comes with the title rows, seven strips of 210 in 1510.
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPrintByRow));
    // 58 body rows at seven strips a page need nine pages down.
    ASSERT_EQ(doc.CountPages(100), (CBbPair{4, 9}));
    const std::vector<std::string> strips = PrintToPdf("rows.pdf");
    ASSERT_EQ(strips.size(), 36u);
    std::istringstream first(strips[0]);
    // A vector is needed here instead of Words, since a set would hide how often a title cell is
    // printed.
    std::vector<std::string> words{std::istream_iterator<std::string>(first), {}};
    // Title cell B2 comes once for each of the seven strips. The first page holds rows 3 to 9, so
    // B9 is its last body row and B10 belongs to the next page.
    EXPECT_EQ(std::count(words.begin(), words.end(), "B2"), 7);
    EXPECT_EQ(std::count(words.begin(), words.end(), "B9"), 1);
    EXPECT_EQ(std::count(words.begin(), words.end(), "B10"), 0);
}

// A 7 × 2 report made through 增加行、栏 and printed without touching its page set-up.
TEST_F(ReportPrinting, ASmallNewReportPrintsToPdfWithTheDefaultSetUp) {
    AddRowsAndColumns(7, 2);
    CKwbbDoc& doc = frame->Document();
    // Two columns leave no room for a fixed one on both sides, so the right one was given up and
    // column B became the body.
    EXPECT_EQ(doc.m_dataMain.rectStatic, (CBbRect{1, 2, 0, 1}));
    const std::vector<std::string> pages = PrintToPdf("small.pdf");
    ASSERT_EQ(pages.size(), 1u);
    const std::set<std::string> words = Words(pages[0]);
    // The list covers the title rows, body cells and the fixed bottom row, so no region of the
    // small sheet can be dropped unnoticed.
    for (const char* cell : {"收支表", "A2", "B2", "A3", "B3", "B6", "A7", "B7"})
        EXPECT_TRUE(words.count(cell)) << cell;
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();

    int shown = -1;
    test::answerModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        // The preview is brought up to date explicitly, so that pageCount describes the finished
        // pages.
        preview->updatePreview();
        shown = preview->pageCount();
        dialog.reject();
    });
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPrintPreview));
    EXPECT_EQ(shown, 1);
}

// A set-up of the user's that leaves no body cells, or no room on the paper, is named when printing
// or previewing; nothing is printed.
TEST_F(ReportPrinting, ASetUpLeavingNothingToPrintSaysSo) {
    AddRowsAndColumns(7, 2);
    CKwbbData& sheet = frame->Document().m_dataMain;
    const struct {
        const char* what;
        // Pairs of a field id and the text typed into it. The values just use up the space: 1 + 1
        // of two columns, 4 + 3 of seven rows, 105 + 105 of 210 mm. The dialog accepts an exact
        // fit and refuses only what goes beyond it.
        std::vector<std::pair<int, const char*>> fields;
        const char* message;
    } cases[] = {
        {"both columns fixed",
         {{res::kPageSetupFixedLeft, "1"}, {res::kPageSetupFixedRight, "1"}},
         "固定参照行、栏占满了整张报表，没有可打印的内容！\n请在“打印页面设置”中减少固定行数或固定栏数。"},
        {"every row fixed",
         {{res::kPageSetupFixedTop, "4"}, {res::kPageSetupFixedBottom, "3"}},
         "固定参照行、栏占满了整张报表，没有可打印的内容！\n请在“打印页面设置”中减少固定行数或固定栏数。"},
        {"margins as wide as the paper",
         {{res::kPageSetupLeft, "105"}, {res::kPageSetupRight, "105"}},
         "页边距和固定参照行、栏占满了纸张，没有打印正文的地方！\n请在“打印页面设置”中调整页边距、固定行数、"
         "固定栏数或打印比例。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same document serves all cases, so its set-up is put back each time; a field left
        // over from the case before could change which message comes.
        sheet.rectStatic = {1, 2, 0, 1};
        sheet.rectBound = {200, 250, 200, 200};
        test::answerModal<CBbPageSetupDlg>([&c](CBbPageSetupDlg& dialog) {
            for (const auto& [id, text] : c.fields)
                dialog.control<QLineEdit>(id)->setText(QString::fromUtf8(text));
            dialog.OnCommand(res::kIdOk);
            if (dialog.isVisible()) dialog.reject();
        });
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdPageSetup));
        ASSERT_TRUE(prompt.messages().empty()) << "the dialog took the set-up: " << prompt.lastText();
        for (const int command : {res::kCmdPrint, res::kCmdPrintPreview}) {
            SCOPED_TRACE(command);
            const std::string pdf = out.file("nothing.pdf");
            // An output path is offered although none should be needed. If printing went ahead,
            // the file would appear and the check below would notice it.
            prompt.queuePath(pdf);
            ASSERT_TRUE(app.ExecuteCommand(command));
            EXPECT_EQ(prompt.texts(), (std::vector<std::string>{c.message}));
            EXPECT_FALSE(std::filesystem::exists(pdf));
            // Print and preview must each give the message once, so the list is emptied between
            // the two.
            prompt.clear();
        }
    }
}

TEST_F(ReportPrinting, PreviewShowsThePagesAndLeavesTheBarsAsTheyWere) {
    FillReport();
    for (const bool barShown : {true, false}) {
        SCOPED_TRACE(barShown);
        // Both starting states are tried, because a preview that simply shows the bar at its end
        // would pass with a visible bar and fail with a hidden one.
        frame->FormatBar()->setVisible(barShown);
        int shown = -1;
        bool hiddenMeanwhile = false;
        test::answerModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& dialog) {
            auto* preview = dialog.findChild<QPrintPreviewWidget*>();
            preview->updatePreview();
            shown = preview->pageCount();
            // The state is recorded while the preview is open, as it can no longer be seen after
            // the command has returned.
            hiddenMeanwhile = frame->FormatBar()->isHidden();
            dialog.reject();
        });
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdPrintPreview));
        EXPECT_EQ(shown, frame->Document().CountPages(100).x * frame->Document().CountPages(100).y);
        EXPECT_TRUE(hiddenMeanwhile);
        // isHidden reports the bar's own setting and does not depend on whether the window around
        // it is on screen.
        EXPECT_EQ(frame->FormatBar()->isHidden(), !barShown);
        EXPECT_FALSE(frame->ToolBar()->isHidden());
    }
}

TEST_F(ReportPrinting, ToolBarButtonsFollowTheMenuRules) {
    // Looks a button up by its command id and gives null when the bar has none, which the check
    // below reports with the id.
    const auto button = [&](int id) -> QAction* {
        for (QAction* action : frame->ToolBar()->actions())
            if (CommandIdOf(action) == id) return action;
        return nullptr;
    };
    struct State {
        int id;
        bool enabled;
        bool checked;
    };
    const auto expect = [&](const char* when, std::initializer_list<State> states) {
        SCOPED_TRACE(when);
        // The states are refreshed explicitly before reading, so the test does not have to wait
        // for the program to do it when idle.
        frame->UpdateBarStates();
        for (const State& s : states) {
            QAction* action = button(s.id);
            ASSERT_NE(action, nullptr) << s.id;
            EXPECT_EQ(action->isEnabled(), s.enabled) << s.id;
            EXPECT_EQ(action->isChecked(), s.checked) << s.id;
        }
    };
    expect("an empty sheet", {{res::kCmdPrint, false, false},
                              {res::kCmdPrintPreview, false, false},
                              {res::kCmdCut, false, false},
                              {res::kCmdCopy, false, false},
                              {res::kCmdUndo, false, false},
                              {res::kCmdEditMother, true, true},
                              {res::kCmdEditSub, false, false},
                              {res::kCmdPrintByRow, true, false},
                              {res::kCmdCalculator, true, false}});
    frame->Document().InsertCols(0, 2);
    frame->Document().InsertRows(0, 2);
    // The event carries no key code, only the text "7", so the cell takes its input from the typed
    // text.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(&frame->View(), &typed);
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPrintByRow));
    expect("a typed cell, printing by rows", {{res::kCmdPrint, true, false},
                                              {res::kCmdPrintPreview, true, false},
                                              {res::kCmdCut, false, false},
                                              {res::kCmdUndo, true, false},
                                              {res::kCmdRedo, false, false},
                                              {res::kCmdPrintByRow, true, true},
                                              {res::kCmdPrintByCol, true, false}});
    // Switching to printing by columns also releases the button for printing by rows, since the
    // document allows only one of the two modes.
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPrintByCol));
    expect("printing by columns", {{res::kCmdPrintByRow, true, false}, {res::kCmdPrintByCol, true, true}});
    EXPECT_EQ(frame->Document().m_nChangeCount[bb::kChangeOther], 0)
        << "a print mode is no change of the report";
}

TEST_F(ReportPrinting, CalculatorKeyWritesTheSumIntoTheCurrentCellAsOneUndoStep) {
    CKwbbDoc& doc = frame->Document();
    doc.InsertCols(0, 2);
    doc.InsertRows(0, 3);
    doc.SetLayerText(0, 0, "1.5", 0);
    doc.SetLayerText(0, 1, "2", 0);
    doc.SetLayerText(1, 2, "旧", 0);
    CKwbbData& sheet = doc.m_dataMain;
    // Cells A1 and A2 are selected while the current cell is B3. The calculator takes its numbers
    // from the selection and writes its result into the current cell.
    sheet.nSelMode = 2;
    sheet.ptSelFrom = {0, 0};
    sheet.ptSelTo = {0, 1};
    sheet.ptCur = {1, 2};
    std::string expression;
    test::answerModal<CCalcDlg>([&expression](CCalcDlg& dialog) {
        // The dialog opens with the selected values already joined by plus signs, and sending it
        // writes 1.5 + 2 = 3.5 into B3.
        expression = dialog.Expression();
        dialog.OnCommand(res::kCalcSend);
    });
    frame->View().setFocus();
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdCalculator));
    EXPECT_EQ(expression, "1.5+2");
    EXPECT_EQ(doc.GetLayerText(1, 2, 0), "3.5");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdUndo));
    EXPECT_EQ(doc.GetLayerText(1, 2, 0), "旧");
    // The cells filled directly by the test are not on the undo list either, so a single undo must
    // leave it empty.
    EXPECT_FALSE(doc.CanUndo()) << "the whole write-back was one step";
}

TEST_F(ReportPrinting, PageScrollingMovesByWhatFitsThePane) {
    FillReport();
    CKwbbView& view = frame->View();
    // The window is given a size, shown and its events processed, so that the viewport has its
    // final height before rows are counted from it.
    frame->resize(800, 600);
    frame->show();
    QApplication::processEvents();
    // Rows of 7 mm are 26 pixels at 100 %, below a heading band of 20.
    const int rows = (view.viewport()->height() - 20) / 26;
    ASSERT_GT(rows, 1);
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step moves by the rows that fit completely, so the row cut off at the bottom becomes
    // the first one of the next page.
    EXPECT_EQ(view.FirstRow(), rows);
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(view.FirstRow(), 0);
    // Columns of 30 mm are 113 pixels, right of a heading band of 30; column A is 50 mm (189).
    const int columns = 1 + (view.viewport()->width() - 30 - 189) / 113;
    view.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Column A is wider and is counted by itself, the leading 1 in the sum; the remaining width is
    // divided by the normal columns.
    EXPECT_EQ(view.FirstColumn(), columns);
    // At 200 % a page holds half as many rows, in every pane.
    frame->FormatBar()->Zoom()->setCurrentIndex(7);
    // Qt emits activated only when a user picks an entry, not when setCurrentIndex is called, so
    // the signal is sent by hand to apply the zoom.
    emit frame->FormatBar()->Zoom()->activated(7);
    // At 200 % the heading band grows from 20 to 40 pixels and a 7 mm row to 53. Both must be
    // scaled, or the page step would not match what the pane shows.
    EXPECT_EQ(view.verticalScrollBar()->pageStep(), (view.viewport()->height() - 40) / 53);
}

TEST_F(ReportPrinting, EveryKeyOfTheReportWindowHasOneOwner) {
    // Two actions with one key in reach make Qt fire neither: the window's keys and the main
    // window's never overlap, and together they cover the report's accelerator table.
    std::multiset<QString> keys;
    // A multiset keeps duplicates, so a key bound in both windows, or twice in one, counts as 2
    // and fails below. A key nobody owns counts as 0 and fails too.
    for (QWidget* owner : std::initializer_list<QWidget*>{&app.frame(), frame})
        for (QAction* action : owner->actions())
            if (!action->shortcut().isEmpty()) keys.insert(action->shortcut().toString());
    for (const char* key :
         {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+P", "Ctrl+Z", "Alt+Backspace", "Ctrl+Y", "F1", "Shift+F1",
          "F2",     "F3",     "F4",     "F5",     "F6",     "Shift+F6",      "F7",     "F8", "F12",
          "Alt+2",  "Alt+3",  "Ctrl+F4"})
        EXPECT_EQ(keys.count(QString::fromLatin1(key)), 1u) << key;
}

}  // namespace
