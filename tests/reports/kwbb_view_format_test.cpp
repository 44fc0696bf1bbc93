// The report window's format and structure commands, run through the command router with their
// dialogs answered: what each changes, that one undo takes it back, deleting rows and columns with
// spans, lines and stored sub-tables, variables and passwords, and the sub-table keys of units.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <functional>

#include <QMenu>
#include "core/data_type.h"
#include "platform/sql_error.h"
#include "report_app.h"
#include "report_fixture.h"
#include "reports/bb_align_dlg.h"
#include "reports/bb_line_dlg.h"
#include "reports/bb_num_format_dlg.h"
#include "reports/bb_password_dlg.h"
#include "reports/bb_row_col_dlg.h"
#include "reports/bb_row_col_size_dlg.h"
#include "reports/bb_spin.h"
#include "reports/bb_variable_editor.h"
#include "reports/kwbb_catalog_tree.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"
#include "res/report_ids.h"
#include "res/ui_ids.h"
#include "shell/command_router.h"
#include "shell/frame_fixture.h"
#include "shell/menu_builder.h"
#include "ui/dialog_fixture.h"
#include "ui/font_dialog.h"
#include "ui/kw_edit.h"

namespace {

// Starts a font code inside a cell's text; the letter after it says which one.
constexpr char kEsc = '\x1b';

// The first array in which two sheets differ, empty when none does.
std::string FirstDifference(const CKwbbData& a, const CKwbbData& b) {
    // Returning the name of a part, not a bool, lets a failed comparison with "" say where the
    // sheets differ. Selection, breaks, passwords and variables are not compared, so the tests
    // check those on their own.
    const std::pair<const char*, bool> parts[] = {
        {"texts", a.aCells == b.aCells},
        {"line types", a.aLineType == b.aLineType},
        {"line colours", a.aLineColor == b.aLineColor},
        {"backgrounds", a.aBackColor == b.aBackColor},
        {"alignment", a.aAlign == b.aAlign},
        {"span starts", a.aAlignFrom == b.aAlignFrom},
        {"span ends", a.aAlignTo == b.aAlignTo},
        {"number formats", a.aNumFormat == b.aNumFormat},
        {"heights", a.aRowHeight == b.aRowHeight},
        {"widths", a.aColWidth == b.aColWidth},
        {"size", a.nRowNum == b.nRowNum && a.nColNum == b.nColNum},
    };
    for (const auto& [name, same] : parts)
        if (!same) return name;
    return {};
}

// The first corner also becomes the current cell, from which the structure commands and dialogs
// start.
void SelectArea(CKwbbData& sheet, CBbPair from, CBbPair to) {
    sheet.nSelMode = 2;
    sheet.ptCur = sheet.ptSelFrom = from;
    sheet.ptSelTo = to;
}

// Runs commands on a sheet of four rows and three columns whose texts are their own cell names,
// "A1" to "C4", so a moved cell can be recognised by its text. A copy is kept in base for tests
// that need to start over.
struct FormatFixture : ::testing::Test {
    FormatFixture() {
        doc.m_dataMain = test::SizedSheet(4, 3);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                sheet().aCells[sheet().CellIndex(c, r)] = ColumnName(c) + std::to_string(r + 1);
        base = sheet();
        view = std::make_unique<CKwbbView>(doc);
    }
    static std::string ColumnName(int c) { return std::string(1, static_cast<char>('A' + c)); }
    CKwbbData& sheet() { return doc.m_dataMain; }
    bool Run(int id) { return router.Execute(id); }

    platform::ScopedScriptedPrompt prompt;
    CKwbbDoc doc;
    CKwbbData base;
    std::unique_ptr<CKwbbView> view;
    // The lambda looks up the view at each command. It has to, because the router is initialised
    // before the constructor's body creates the view.
    CommandRouter router{[this] { return std::vector<CommandTarget*>{view.get()}; }};
};

TEST_F(FormatFixture, EachFormatCommandChangesItsTargetAndUndoesInOneStep) {
    // One command with the area it works on. The answer arranges the dialog's reply, and expect
    // makes the same change by hand on a copy of the sheet.
    struct Case {
        const char* what;
        int command;
        CBbPair from;
        CBbPair to;
        std::function<void()> answer;
        std::function<void(CKwbbData&)> expect;
    };
    // Lines belong to grid points, not to cells: x is the line running down from a point, y the
    // line running right from it. One line is therefore shared by the two cells it parts.
    const auto setPoint = [](CKwbbData& s, int c, int r, bool vertical, int type) {
        CBbPair& pair = s.aLineType[s.PointIndex(c, r)];
        (vertical ? pair.x : pair.y) = type;
    };
    const Case cases[] = {
        {"lines: a thick top and no grid inside B2:C3",
         res::kCmdLineDialog,
         {1, 1},
         {2, 2},
         [] {
             test::answerModal<CBbLineDlg>([](CBbLineDlg& dialog) {
                 // A line type applies to the side chosen just before it, so each side button has
                 // to be clicked ahead of its radio button.
                 dialog.control<QPushButton>(res::kLinesSideTop)->click();
                 dialog.control<QRadioButton>(res::kLinesTypeNone + 2)->click();
                 dialog.control<QPushButton>(res::kLinesSideGrid)->click();
                 dialog.control<QRadioButton>(res::kLinesTypeNone)->click();
                 dialog.SetBackground(0x00FFFF);
                 dialog.OnCommand(res::kIdOk);
             });
         },
         [&](CKwbbData& s) {
             // The top of B2:C3 is the two lines running right from points (1,1) and (2,1). The
             // inner grid is the line below row 2, from points (1,2) and (2,2), and the line
             // between B and C, from points (2,1) and (2,2).
             setPoint(s, 1, 1, false, 2);
             setPoint(s, 2, 1, false, 2);
             setPoint(s, 1, 2, false, 0);
             setPoint(s, 2, 2, false, 0);
             setPoint(s, 2, 1, true, 0);
             setPoint(s, 2, 2, true, 0);
             for (int r = 1; r <= 2; ++r)
                 for (int c = 1; c <= 2; ++c)
                     s.aBackColor[s.CellIndex(c, r)] = 0x00FFFF;
         }},
        {"alignment: centred across A1:B1, vertical left alone",
         res::kCmdAlignDialog,
         {0, 0},
         {1, 0},
         [] {
             test::answerModal<CBbAlignDlg>([](CBbAlignDlg& dialog) {
                 // The radio buttons follow the order of the alignment codes, so the first one
                 // plus 6 gives code 6, centred across the span.
                 dialog.control<QRadioButton>(res::kAlignHorizontalFirst + 6)->click();
                 dialog.OnCommand(res::kIdOk);
             });
         },
         [](CKwbbData& s) {
             for (int c = 0; c <= 1; ++c) {
                 // Both cells of the span record its last column, index 1. Its first column is
                 // index 0, which is already the default, so the span starts need no change.
                 s.aAlign[s.CellIndex(c, 0)].x = 6;
                 s.aAlignTo[s.CellIndex(c, 0)].x = 1;
             }
         }},
        {"number format: text cells in A1:B2",
         res::kCmdNumFormat,
         {0, 0},
         {1, 1},
         [] {
             test::answerModal<CBbNumFormatDlg>([](CBbNumFormatDlg& dialog) {
                 dialog.control<QRadioButton>(res::kNumFormatText)->click();
                 dialog.OnCommand(res::kIdOk);
             });
         },
         [](CKwbbData& s) {
             for (int r = 0; r <= 1; ++r)
                 for (int c = 0; c <= 1; ++c)
                     s.aNumFormat[s.CellIndex(c, r)] = {-1, 0};
         }},
        {"sizes: rows 2 to 3 of 12.34 mm, widths as they are",
         res::kCmdRowColSize,
         {1, 1},
         {2, 2},
         [] {
             test::answerModal<CBbRowColSizeDlg>([](CBbRowColSizeDlg& dialog) {
                 // Sizes are typed in millimetres and kept in tenths, so 12.34 becomes 123 and the
                 // last digit is lost. The ticked box keeps the column widths out of the change.
                 dialog.control<QLineEdit>(res::kSizeHeight)->setText("12.34");
                 dialog.control<QCheckBox>(res::kSizeKeepColumns)->setChecked(true);
                 dialog.OnCommand(res::kIdOk);
             });
         },
         [](CKwbbData& s) { s.aRowHeight[1] = s.aRowHeight[2] = 123; }},
        {"font: italic over A1:A2",
         res::kCmdFontDialog,
         {0, 0},
         {0, 1},
         [] {
             test::answerModal<CKwFontDlg>([](CKwFontDlg& dialog) {
                 // The on button acts on the effect whose tab is current, so the tab has to be
                 // chosen first.
                 dialog.control<QTabBar>(res::kFontEffectTabs)->setCurrentIndex(CKwFontDlg::kItalic);
                 dialog.control<QRadioButton>(res::kFontEffectOn)->click();
                 dialog.OnCommand(res::kIdOk);
             });
         },
         [](CKwbbData& s) {
             for (int r = 0; r <= 1; ++r) {
                 std::string& cell = s.aCells[s.CellIndex(0, r)];
                 cell = CKwbbDoc::ApplyFontToRange(cell, 0, CKwbbDoc::PrintableLength(cell),
                                                   CKwbbDoc::ParseFontCodes(std::string{kEsc, 'A'}, 0),
                                                   std::string{kEsc, 'A'});
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one document. Without clearing both lists and the counts, the steps of
        // an earlier case would spoil the check for exactly one undo step.
        doc.m_dataMain = base;
        doc.m_arrUndo.clear();
        doc.m_arrRedo.clear();
        doc.m_nChangeCount.fill(0);
        SelectArea(sheet(), c.from, c.to);
        // Taken after the selection is made, so that the copy differs from the result in nothing
        // but the command's own work.
        const CKwbbData before = sheet();
        CKwbbData expected = before;
        c.expect(expected);
        // The reply must be in place before the command runs, because the modal dialog does not
        // return until it is answered.
        c.answer();
        ASSERT_TRUE(Run(c.command));
        // With three columns A1 is index 0 and A2 is index 3. Once these are checked, the real
        // texts are put into expected, so that the comparison below judges the parts a font must
        // leave alone.
        if (c.command == res::kCmdFontDialog) {
            // The font codes are the document's business: only the target's texts may change.
            for (std::size_t i = 0; i < before.aCells.size(); ++i)
                EXPECT_EQ(sheet().aCells[i] != before.aCells[i], i == 0 || i == 3) << i;
            CBbFont font;
            std::string differing;
            doc.GetSelectionFont(font, differing);
            EXPECT_TRUE(font.italic);
            expected.aCells = sheet().aCells;
        }
        EXPECT_EQ(FirstDifference(sheet(), expected), "");
        EXPECT_EQ(doc.m_arrUndo.size(), 1u);
        EXPECT_TRUE(doc.IsModified());
        ASSERT_TRUE(Run(res::kCmdUndo));
        EXPECT_EQ(FirstDifference(sheet(), before), "");
        // Undo must take back the change count as well as the contents, or the window would still
        // ask to save an unchanged report.
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(FormatFixture, KeepingMixedNumberFormatsChangesNoCell) {
    // B1 now differs from the other three cells of A1:B2. The dialog then opens with its keep box
    // ticked and the fields disabled, and confirming it must not leave even an empty undo step.
    sheet().aNumFormat[sheet().CellIndex(1, 0)] = {0, 3};
    SelectArea(sheet(), {0, 0}, {1, 1});
    const CKwbbData before = sheet();
    test::answerModal<CBbNumFormatDlg>([](CBbNumFormatDlg& dialog) {
        EXPECT_TRUE(dialog.control<QCheckBox>(res::kNumFormatKeep)->isChecked());
        EXPECT_FALSE(dialog.control<QSpinBox>(res::kNumFormatMinimum)->isEnabled());
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(Run(res::kCmdNumFormat));
    EXPECT_EQ(FirstDifference(sheet(), before), "");
    EXPECT_TRUE(doc.m_arrUndo.empty());
}

TEST_F(FormatFixture, LineDialogConfirmedUntouchedKeepsWhatDiffers) {
    // Mixed top lines and backgrounds come back unflagged; uniform values come back as they are.
    sheet().aLineType[sheet().PointIndex(1, 0)].y = 3;
    sheet().aBackColor[sheet().CellIndex(0, 1)] = 0x123456;
    SelectArea(sheet(), {0, 0}, {2, 1});
    CKwbbDoc::BorderChange state;
    ASSERT_TRUE(doc.GetSelBorders(state));
    CBbLineDlg dialog(state);
    CKwbbDoc::BorderChange change;
    dialog.GetBorderState(change);
    // Index 1 is the top side. Its lines differ, so there is no single value to show, and applying
    // one would overwrite the line of type 3. The lines at index 0 are alike and come back
    // flagged.
    EXPECT_FALSE(change.applySideTypes[1]);
    EXPECT_FALSE(change.applyBackColor);
    EXPECT_TRUE(change.applySideTypes[0]);
    EXPECT_TRUE(change.applyInnerType);
    const CKwbbData before = sheet();
    // Applying the untouched state writes the uniform values over themselves and skips the mixed
    // ones, which is why nothing may differ.
    ASSERT_TRUE(doc.SetSelBorders(change));
    EXPECT_EQ(FirstDifference(sheet(), before), "");
}

TEST(SizeDialog, SpinsStepInsideTheirRangesAndTypedSizesKeepTenths) {
    platform::ScopedScriptedPrompt prompt;
    // Two rows and two columns. The height of 1999 tenths is 199.9 mm, one step of 0.1 below the
    // limit of 200.
    CBbRowColSizeDlg dialog({0, 0, 1, 1}, 300, 1999, true, true, {1999, 70}, {300, 300});
    dialog.show();
    // The children come back in the order they were created, so the indexes in the table below
    // depend on the order in which the dialog builds its spins.
    const QList<CBbSpin*> spins = dialog.findChildren<CBbSpin*>();
    ASSERT_EQ(spins.size(), 6);  // start, end and size for rows, then for columns
    // The steps build on each other: the first takes the height to 200.0, where the second has to
    // fail, and the fourth moves the column to B, where the fifth has to. A refused step leaves
    // the text as it was.
    const struct {
        const char* what;
        int spin;
        int direction;
        bool stepped;
        int edit;
        const char* text;
    } steps[] = {
        {"height up to the limit", 2, 1, true, res::kSizeHeight, "200.0"},
        {"beyond 200 mm only beeps", 2, 1, false, res::kSizeHeight, "200.0"},
        {"no row before the first", 0, -1, false, res::kSizeStartRow, "1"},
        {"column letters step", 3, 1, true, res::kSizeStartColumn, "B"},
        {"no column after the last", 3, 1, false, res::kSizeStartColumn, "B"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(spins[step.spin]->StepBy(step.direction), step.stepped);
        EXPECT_EQ(dialog.control<QLineEdit>(step.edit)->text().toStdString(), step.text);
    }
    const struct {
        const char* height;
        const char* message;
    } sizes[] = {{"200.1", "行高或栏宽不合理！"}, {"12.34", ""}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.height);
        prompt.clear();
        // The spin steps left the start column at B; it goes back to A so that the size alone
        // decides whether OK is accepted.
        dialog.control<QLineEdit>(res::kSizeStartColumn)->setText("A");
        dialog.control<QLineEdit>(res::kSizeHeight)->setText(size.height);
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), size.message);
    }
    // The refused 200.1 must not be kept; the accepted 12.34 arrives as 123 tenths.
    EXPECT_EQ(dialog.m_nHeight, 123);

    // Leaving an edit beeps when its value is out of range: rows 1-2, columns A-B, sizes 0-200 mm.
    const struct {
        int edit;
        const char* text;
        bool inRange;
    } values[] = {
        {res::kSizeEndRow, "2", true},     {res::kSizeEndRow, "3", false},
        {res::kSizeStartRow, "0", false},  {res::kSizeEndColumn, "B", true},
        {res::kSizeEndColumn, "C", false}, {res::kSizeWidth, "200", true},
        {res::kSizeWidth, "200.1", false}, {res::kSizeWidth, "x", false},
    };
    // The limits themselves are in range: 200 passes and 200.1 does not. Text that is no number,
    // such as "x", counts as out of range.
    for (const auto& value : values) {
        SCOPED_TRACE(value.text);
        auto* edit = dialog.control<CKwEdit>(value.edit);
        edit->setText(QString::fromUtf8(value.text));
        EXPECT_EQ(dialog.IsEditInRange(edit), value.inRange);
    }
}

TEST(DeleteRowsCols, SpansLinesSizesAndTextsFollow) {
    struct Case {
        const char* what;
        // The first deleted column and row, counted from 0, and then how many of each. A count of
        // 0 leaves that direction alone.
        int column, row, columns, rows;
        std::function<void(CKwbbData&)> prepare;
        std::function<void(const CKwbbData&)> check;
    };
    const Case cases[] = {
        {"a span ending in the deleted columns ends before them", 1, 0, 2, 0,
         [](CKwbbData& s) {
             // The span A1:C1 records column 2 as its end in each cell. Deleting columns 1 and 2
             // pulls the end back to 0, where the span starts, so the alignment across columns, 6,
             // has to become the plain centred 2.
             for (int c = 0; c <= 2; ++c) {
                 s.aAlign[s.CellIndex(c, 0)] = {6, 0};
                 s.aAlignTo[s.CellIndex(c, 0)] = {2, 0};
             }
             // This span lies wholly behind the gap, so both of its ends move left by the two
             // deleted columns: 3 becomes 1 and 4 becomes 2.
             s.aAlign[s.CellIndex(3, 1)] = {4, 0};
             s.aAlignFrom[s.CellIndex(3, 1)] = {3, 0};
             s.aAlignTo[s.CellIndex(3, 1)] = {4, 0};
         },
         [](const CKwbbData& s) {
             // A1's span shrank to one column: an ordinary centred cell.
             EXPECT_EQ(s.aAlign[s.CellIndex(0, 0)], (CBbPair{2, 0}));
             EXPECT_EQ(s.aAlignTo[s.CellIndex(0, 0)], (CBbPair{}));
             // D2:E2 moved to B2:C2.
             EXPECT_EQ(s.aAlignFrom[s.CellIndex(1, 1)], (CBbPair{1, 0}));
             EXPECT_EQ(s.aAlignTo[s.CellIndex(1, 1)], (CBbPair{2, 0}));
             EXPECT_EQ(s.aCells[s.CellIndex(1, 1)], "D2");
         }},
        {"the last column keeps the grid rows in step", 4, 0, 1, 0,
         [](CKwbbData& s) {
             // Five columns have six grid points in a row, and index 5 is the sheet's right edge.
             s.aLineType[s.PointIndex(5, 2)] = {2, 1};
         },
         [](const CKwbbData& s) {
             // Four rows and the four columns left need five points each way, 25 in all. Removing
             // too few or too many points from a row would shift the lines of every row after it.
             ASSERT_EQ(s.aLineType.size(), 5u * 5u);
             // The right border of the old last column is the new right border.
             EXPECT_EQ(s.aLineType[s.PointIndex(4, 2)], (CBbPair{2, 1}));
             EXPECT_EQ(s.aCells[s.CellIndex(3, 3)], "D4");
         }},
        {"rows take their heights, lines and texts with them", 0, 1, 0, 2,
         [](CKwbbData& s) {
             s.aRowHeight = {10, 20, 30, 40};
             // Rows 1 and 2 go, so the line at row 3 moves up to row 1. The span A1:A4 reaches
             // across the gap and ends at row 1 instead of 3.
             s.aLineType[s.PointIndex(2, 3)] = {3, 3};
             s.aAlign[s.CellIndex(0, 0)] = {0, 4};
             s.aAlignTo[s.CellIndex(0, 0)] = {0, 3};
         },
         [](const CKwbbData& s) {
             EXPECT_EQ(s.aRowHeight, (std::vector<std::int32_t>{10, 40}));
             EXPECT_EQ(s.aLineType[s.PointIndex(2, 1)], (CBbPair{3, 3}));
             EXPECT_EQ(s.aCells[s.CellIndex(2, 1)], "C4");
             EXPECT_EQ(s.aAlignTo[s.CellIndex(0, 0)], (CBbPair{0, 1}));
             EXPECT_EQ(s.ptCur, (CBbPair{2, 1})) << "the current cell leaves the gap";
         }},
        {"a block reaching beyond the sheet changes nothing", 3, 0, 3, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CKwbbDoc doc;
        doc.m_dataMain = test::SizedSheet(4, 5);
        CKwbbData& s = doc.m_dataMain;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 5; ++col)
                s.aCells[s.CellIndex(col, r)] =
                    std::string(1, static_cast<char>('A' + col)) + std::to_string(r + 1);
        // C3 lies in the rows that the third case deletes, so that case also shows where the
        // current cell goes.
        s.ptCur = {2, 2};
        if (c.prepare) c.prepare(s);
        const CKwbbData before = s;
        doc.DeleteRowsCols(c.column, c.row, c.columns, c.rows);
        // A case without a check expects a refusal. Columns 3 to 5 are asked for but the last
        // index is 4, and the call must leave the sheet alone, not delete as far as it can.
        if (!c.check) {
            EXPECT_EQ(FirstDifference(s, before), "");
            continue;
        }
        // These counts are checked before the case's own check, which finds its cells and points
        // by the new size.
        EXPECT_EQ(s.nColNum, 5 - c.columns);
        EXPECT_EQ(s.nRowNum, 4 - c.rows);
        EXPECT_EQ(s.aCells.size(), static_cast<std::size_t>(s.nColNum * s.nRowNum));
        c.check(s);
    }
}

TEST_F(FormatFixture, DeleteCommandRefusesTooManyThenDeletesAndUndoes) {
    doc.m_dataMain = test::SizedSheet(10, 3);
    // The third row is current, so 10 - 2 = 8 rows can go. Nine is one too many.
    sheet().ptCur = {0, 2};
    const CKwbbData before = sheet();
    test::answerModal<CBbRowColDlg>([this](CBbRowColDlg& dialog) {
        dialog.control<QLineEdit>(res::kRowsColsRows)->setText("9");
        // A refused OK leaves the dialog open with its message given, so the same answer can
        // correct the number and confirm again.
        dialog.OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.texts().back(), "企图删除的行数太多！");
        dialog.control<QLineEdit>(res::kRowsColsRows)->setText("8");
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(Run(res::kCmdDeleteRowsCols));
    EXPECT_EQ(sheet().nRowNum, 2);
    ASSERT_EQ(doc.m_arrStructEdits.size(), 1u);
    // A negative count stands for deleted rows. The edit is kept beside the undo step because a
    // save has to repeat it on the stored sub-tables.
    EXPECT_EQ(doc.m_arrStructEdits[0].rows, -8);
    // The undo text lists column, row, columns and rows: from column 0 and row 2, no columns and
    // eight rows fewer.
    EXPECT_EQ(doc.m_arrUndo.back().m_strText, "0 2 0 -8 ");
    ASSERT_TRUE(Run(res::kCmdUndo));
    EXPECT_EQ(FirstDifference(sheet(), before), "");
    // Undo must also withdraw the noted edit. Otherwise the next save would delete rows from the
    // stored sub-tables although the sheet has them back.
    EXPECT_TRUE(doc.m_arrStructEdits.empty());
}

TEST_F(FormatFixture, VariablesReplacedAndCountedOnlyWhenChanged) {
    CKwVarTable seen;
    bool change = false;
    // Replaces the variable dialog with a function that returns the table unchanged or, once
    // change is set, with one more variable.
    SetReportVariableEditor([&](const CKwVarTable& table, const std::string&, QWidget*) {
        seen = table;
        CKwVarTable edited = table;
        if (change) edited.m_vars.push_back(CKwVar{"#q", "1+1", 4, "试验"});
        return std::optional<CKwVarTable>(edited);
    });
    ASSERT_TRUE(Run(res::kCmdTemplateVariables));
    EXPECT_FALSE(doc.IsModified()) << "an unchanged table counts nothing";
    change = true;
    ASSERT_TRUE(Run(res::kCmdTemplateVariables));
    EXPECT_EQ(doc.m_nChangeCount[bb::kChangeOther], 1);
    ASSERT_EQ(sheet().varTable.m_vars.size(), 1u);
    EXPECT_EQ(sheet().varTable.m_vars[0].m_strName, "#q");
    // The variables are counted as a change but leave no undo step, so undo cannot take them back.
    EXPECT_TRUE(doc.m_arrUndo.empty());
    // The editor is shared beyond this test and the lambda refers to local variables here, so it
    // has to be removed before they go out of scope.
    SetReportVariableEditor({});
}

TEST_F(FormatFixture, RightArrowStepsOverWholeCharacters) {
    // The caret counts a Chinese character as two places and the four-byte character as four, so
    // one key press goes from 1 to 3 and from 1 to 5. Stopping in between would leave the caret
    // inside a character. The second text is split because "b" would be read as part of the hex
    // escape.
    const struct {
        const char* text;
        int caret;
        int after;
    } cases[] = {{"a中b", 1, 3},
                 {"a\xF0\xA0\x80\x80"
                  "b",
                  1, 5},
                 {"ab", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        sheet().nSelMode = 0;
        sheet().ptCur = {0, 0};
        sheet().aCells[0] = c.text;
        sheet().nCaret = c.caret;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
        EXPECT_EQ(sheet().nCaret, c.after);
    }
}

TEST(UnitSubTables, EveryUnitGetsItsOwnLevel) {
    // A code that is a number above 0 gives its own value, as "010" gives 10. A repeated value, a
    // 0 or a code with letters gets the next number after the highest in use: "1" after "01"
    // becomes 2, and with 3 taken, "A1" and "0" become 4 and 5.
    const struct {
        std::vector<std::string> codes;
        std::vector<std::string> levels;
    } cases[] = {
        {{"001", "002", "010"}, {"1", "2", "10"}},
        {{"01", "1", "A1"}, {"1", "2", "3"}},
        {{"3", "A1", "0"}, {"3", "4", "5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitSubTableLevels(c.codes), c.levels);
}

// Supplies a report that is already in the year file, for tests that open it through the document
// as a window would.
struct StoredReport : test::ReportFixture {
    // Report 1 of 3 columns and 2 rows with sub-table "1", whose texts name their cells.
    void SetUp() override {
        test::ReportFixture::SetUp();
        CKwbbData sheet = test::SizedSheet(2, 3);
        sheet.sNa = "月报";
        // Three separators leave the report's own layers empty, so the names added next land in
        // the fourth layer and are stored as the values of sub-table "1".
        for (std::string& cell : sheet.aCells)
            cell = "\x01\x01\x01";
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                sheet.aCells[sheet.CellIndex(c, r)] +=
                    std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
        ASSERT_TRUE(sheet.SaveAllToDb(1, "1", false, db()));
    }
    // An empty sub-table number opens the report itself, "1" its sub-table. The save kind and both
    // numbers have to be set before opening, since they say what is read.
    std::unique_ptr<CKwbbDoc> Open(const std::string& subNo) {
        auto doc = std::make_unique<CKwbbDoc>();
        doc->m_nSaveKind = 1;
        doc->m_nReportNo = 1;
        doc->m_strSubNo = subNo;
        EXPECT_TRUE(doc->OpenFromDatabase());
        return doc;
    }
};

// Keeps each status text in order, so that a message soon replaced by another can still be
// checked.
struct Recorder : CStatusText {
    void SetStatusText(std::string_view text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

TEST_F(StoredReport, DeletedColumnLeavesEveryStoredSubTableAndTheStatusNamesIt) {
    std::unique_ptr<CKwbbDoc> doc = Open("");
    Recorder status;
    doc->m_pStatus = &status;
    // The undo step needs the sheet as it was, so the copy is taken and the step pushed before the
    // column is deleted.
    const CKwbbData before = doc->m_dataMain;
    doc->PushStructureUndo(before, {1, 0, -1, 0});
    doc->DeleteRowsCols(1, 0, 1, 0);
    // The report alone is open, yet saving has to carry the deletion into sub-table 1 in the file,
    // or its values would stand under the wrong columns.
    ASSERT_TRUE(doc->SaveReportData());
    // The sub-table is named while it is worked on, and the empty text afterwards clears the
    // status line.
    EXPECT_EQ(status.texts, (std::vector<std::string>{"处理:(1)月报/1", ""}));
    // The values of column B are gone, in both rows and not just the first.
    EXPECT_EQ(text("Select group_concat(sValue,',') From (Select sValue From bbInfo6 Where nNo=1 "
                   "Order By ny,nx)"),
              "A1,C1,A2,C2");
    // Column C moved from nx=3 to nx=2, matching the report's new column count.
    EXPECT_EQ(count("Select Max(nx) From bbInfo6 Where nNo=1"), 2);
    EXPECT_EQ(count("Select nColNum From bbInfo Where nNo=1"), 2);
}

TEST_F(StoredReport, SavingWritesOnlyThePartsThatChanged) {
    std::unique_ptr<CKwbbDoc> doc = Open("");
    // A row no save of this report would write: it survives unless the texts are rewritten.
    db()->execute("Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(1,'2',3,2,'留')");
    // Taken as what the window loaded: otherwise the save rightly refuses a report changed under it.
    doc->m_storedCopy = CKwbbData::StoredCopy(1, "", db());
    doc->m_dataMain.aRowHeight[0] = 99;
    ASSERT_TRUE(doc->SaveToDatabase());
    // Index 0 is stored as nxy=1. A changed height rewrites the sizes and leaves the texts with
    // their planted row.
    EXPECT_EQ(count("Select nValue From bbInfo3 Where nNo=1 And sFlg='1' And nxy=1"), 99);
    EXPECT_EQ(count("Select Count(*) From bbInfo5 Where nNo=1 And sValue='留'"), 1);
    std::unique_ptr<CKwbbDoc> sub = Open("1");
    // Layer 3 is the sub-table's value, which goes to bbInfo6 and not to the report's own texts in
    // bbInfo5.
    sub->m_dataMain.aCells[0] = CKwbbDoc::SetCellLayer(sub->m_dataMain.aCells[0], "改", 3);
    ASSERT_TRUE(sub->SaveToDatabase());
    EXPECT_EQ(text("Select sValue From bbInfo6 Where nNo=1 And nx=1 And ny=1"), "改");
    EXPECT_EQ(count("Select Count(*) From bbInfo5 Where nNo=1 And sValue='留'"), 1)
        << "a sub-table's values alone leave the mother's texts";
    // This changes the report's own text, so bbInfo5 is rewritten and the planted row disappears.
    doc->m_dataMain.aCells[0] = "新";
    ASSERT_TRUE(doc->SaveToDatabase());
    EXPECT_EQ(count("Select Count(*) From bbInfo5 Where nNo=1 And sValue='留'"), 0);
}

TEST_F(StoredReport, PasswordSetThenAskedAndRefused) {
    std::unique_ptr<CKwbbDoc> doc = Open("");
    CKwbbView view(*doc);
    test::answerModal<CBbPasswordDlg>([](CBbPasswordDlg& dialog) {
        dialog.control<QLineEdit>(res::kPasswordWrite)->setText("Abc1");
        // Stands in for the question that has the new password typed again; it must be set before
        // OK, which calls it.
        dialog.m_confirm = [](const std::string&, const std::string& write) { return write == "Abc1"; };
        dialog.OnCommand(res::kPasswordOk);
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdReportPasswords));
    EXPECT_EQ(doc->m_dataMain.sWritePsd, "Abc1");
    EXPECT_EQ(doc->m_nChangeCount[bb::kChangeOther], 1);
    ASSERT_TRUE(doc->SaveToDatabase());

    std::vector<std::string> asked;
    auto again = std::make_unique<CKwbbDoc>();
    again->m_nSaveKind = 1;
    again->m_nReportNo = 1;
    // Receives the report's name and the stored password and refuses. That leads to the question
    // whether to open read-only, answered No by the reply queued below, so opening fails.
    again->m_checkPassword = [&](const std::string& name, const std::string& password) {
        asked.push_back(name + ":" + password);
        return false;
    };
    prompt.queueAnswer(platform::Answer::No);
    EXPECT_FALSE(again->OpenFromDatabase()) << "refused, and not wanted read-only";
    // A single entry shows that the password was asked for once, and that the saved one came back
    // from the file unchanged.
    EXPECT_EQ(asked, (std::vector<std::string>{"月报:Abc1"}));
}

TEST_F(StoredReport, CatalogueKeysBecomeUniqueOnUpgrade) {
    // Without the unique index a second row with the same report and sub-table can be inserted, as
    // in a year file that does not have the index yet.
    db()->execute("Drop Index bbInfo7_unique");
    db()->execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1','重复','')");
    // The duplicate has to be removed before the index can be created, since a unique index cannot
    // be built over equal keys.
    type.CreateTables(db());
    EXPECT_EQ(count("Select Count(*) From bbInfo7 Where nNo=1 And sSubNo='1'"), 1);
    // The same key must now be refused, which shows that the index is back and not just that the
    // duplicate is gone.
    EXPECT_THROW(db()->execute("Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(1,'1','x','')",
                               platform::dbFailOnError),
                 platform::SqlError);
}

TEST(ReportWindowMenus, FormatAndStructureItemsAreInTheMenusAndRun) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::ReportApp app;
    ASSERT_TRUE(app.Start());
    // The document opens with an empty sheet, so the commands can first be seen disabled.
    CKwbbDoc* doc = app.report->OpenReportDocument({}, 1, -1, {}, false);
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<CKwbbChildFrm*>(app.frame().ActiveChild());
    ASSERT_NE(frame, nullptr);
    // Maps each command to its menu and caption, so that a command missing from the menus or
    // placed in the wrong one can be told apart.
    std::map<int, std::string> items;
    for (QAction* popup : frame->MenuBar()->actions())
        if (popup->menu())
            for (QAction* action : popup->menu()->actions())
                items[CommandIdOf(action)] = popup->text().toStdString() + "/" + action->text().toStdString();
    const int ids[] = {res::kCmdFontDialog,        res::kCmdLineDialog,     res::kCmdAlignDialog,
                       res::kCmdRowColSize,        res::kCmdDeleteRowsCols, res::kCmdNumFormat,
                       res::kCmdTemplateVariables, res::kCmdReportPasswords};
    for (const int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(items.contains(id));
        EXPECT_FALSE(app.QueryCommand(id).IsEnabled()) << "an empty sheet has nothing to format";
    }
    EXPECT_EQ(items[res::kCmdTemplateVariables], "填制(&R)/变量表...");
    // Giving the sheet a size is enough: the states are asked for afresh at each query and are not
    // stored with the menu.
    doc->m_dataMain = test::SizedSheet(3, 2);
    for (const int id : ids)
        EXPECT_TRUE(app.QueryCommand(id).IsEnabled()) << id;
    test::answerModal<CBbRowColDlg>([](CBbRowColDlg& dialog) {
        dialog.control<QLineEdit>(res::kRowsColsColumns)->setText("1");
        dialog.OnCommand(res::kIdOk);
    });
    // Goes through the application's own command path, not straight to the view, so it shows that
    // the menu's command reaches the active report window.
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdDeleteRowsCols));
    EXPECT_EQ(doc->m_dataMain.nColNum, 1);
    doc->m_bReadOnly = true;
    EXPECT_FALSE(app.QueryCommand(res::kCmdReportPasswords).IsEnabled());
    EXPECT_TRUE(app.QueryCommand(res::kCmdRowColSize).IsEnabled()) << "sizes only need a sheet";
    doc->m_bReadOnly = false;
    // The deleted column is still counted as a change. Clearing the counts and the noted edit
    // leaves the document unmodified when the application closes.
    doc->m_nChangeCount.fill(0);
    doc->m_arrStructEdits.clear();
}

}  // namespace
