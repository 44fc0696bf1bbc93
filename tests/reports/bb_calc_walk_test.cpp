// Report calculation: which cells a run walks, in which passes, and what it writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/scripted_prompt.h"
#include "report_fixture.h"
#include "reports/bb_calc_dlg.h"
#include "reports/bb_calc_walk.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/report_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// A sheet of two rows and three columns, so the flat index of a cell runs A1, B1, C1, A2, B2, C2.
// The expected texts below are listed in that order.
struct CalcFixture : ::testing::Test {
    CalcFixture() {
        doc.m_dataMain = test::SizedSheet(2, 3);
        doc.m_bHasSubTable = true;
        doc.m_nEditMode = 3;
        doc.m_strPathName = "/reports/表.KVZ";
        doc.m_strSubPathName = "/reports/表.WMX";
    }
    // Puts the formulas into layer 1 row by row: index 4 gives column 1 and row 1, which is B2.
    // Cells past the end of a shorter list are not touched.
    void Formulas(const Texts& formulas) {
        for (std::size_t i = 0; i < formulas.size(); ++i)
            doc.SetLayerText(static_cast<int>(i % 3), static_cast<int>(i / 3), formulas[i], 1);
    }

    platform::ScopedScriptedPrompt prompt;
    CKwbbDoc doc;
};

// Current cell and selection corners are the same in all four cases, so only the mode and the
// further areas decide. In the last case the extra area counts together with the selection itself,
// which makes two.
TEST_F(CalcFixture, AreasFollowTheSelection) {
    const struct {
        const char* name;
        int mode;
        std::vector<CBbRect> areas;
        const char* description;
    } cases[] = {
        {"nothing selected: the whole sheet", 0, {}, "全部：A1 至 C2"},
        {"text selected in the current cell", 1, {}, "单元格：B2"},
        {"one area", 2, {}, "单区域：A1 至 B2"},
        {"several areas", 2, {{2, 0, 2, 1}}, "多区域：共 2 个区域"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_dataMain.nSelMode = c.mode;
        doc.m_dataMain.ptCur = {1, 1};
        // The selection runs backwards, from B2 up to A1, and must still be described as A1 to B2.
        doc.m_dataMain.ptSelFrom = {1, 1};
        doc.m_dataMain.ptSelTo = {0, 0};
        doc.m_dataMain.aAreas = c.areas;
        EXPECT_EQ(CBbCalcWalk(doc).AreaDescription(), c.description);
    }
}

TEST_F(CalcFixture, PassesNumberFormatsAndTextsOfTheResults) {
    // Index 1 is B1: with no decimals its 2*3 gives 6, while the others show two. In 1:7 the
    // figure before the colon is the pass and only 7 is the result.
    doc.m_dataMain.aNumFormat[1] = {0, 0};
    Formulas({"1234.5", "2*3", "1:7", "\"收入\"", "0", ""});
    CBbCalcWalk walk(doc);
    EXPECT_TRUE(walk.AtStart());
    walk.Run(false);
    EXPECT_TRUE(walk.Ended());
    EXPECT_EQ(walk.Texts(), (Texts{"1234.50", "6", "7.00", "收入", "", ""}))
        << "numbers by the cell's decimals without commas, zero empty, a text as it is";
}

// val of a cell reads the figure the cell holds, thousands separators or not, in either case of its
// letters; a quoted name is a text, and a cell past the sheet is empty.
TEST_F(CalcFixture, ValOfACellReadsItsFigure) {
    // A1 has a text in layer 3 and no formula, so the walk leaves it and the other cells read it.
    // Without its comma it is 1234.50, which gives 1235.50 in B1; the quoted "A1" counts as zero
    // there and gives 1.00.
    doc.SetLayerText(0, 0, "1,234.50", 3);
    Formulas({"", "val(A1)+1", "val(\"A1\")+1", "val( a1 )", "val(Z9)+2", ""});
    CBbCalcWalk walk(doc);
    walk.Run(false);
    EXPECT_EQ(walk.Texts(), (Texts{"1,234.50", "1235.50", "1.00", "1234.50", "2.00", ""}));
}

// A formula reading a cell left without a figure gives none either, and so on down; a cell past the
// sheet's right edge is no cell of it, whatever its place in the row after.
TEST_F(CalcFixture, AFigureBuiltOnACellLeftWithoutOneIsNoneEither) {
    // A1 and A2 fail by themselves. B1 reads A1 and B2 reads B1, so both are counted apart as
    // built on a cell without a figure.
    Formulas({"1+", "val(A1)+1", "", "1+", "val(b1)", "val(D1)+1"});
    CBbCalcWalk walk(doc);
    walk.Run(false);
    EXPECT_EQ(walk.Prompt(),
              "计算完毕，2个公式没有得出数值：A1、A2；2个公式用了没有得出数值的单元格：B1、B2");
    // D1 lies one past column C. Counted on through the cells it would be index 3, the failed A2,
    // and C2 would get no figure; 1.00 shows that it was read as empty.
    EXPECT_EQ(walk.Texts()[5], "1.00");
}

TEST_F(CalcFixture, AFormulaOfPassOneIsComputedInTheAreasSecondWalk) {
    Formulas({"1:5", "2", "3", "4", "5", "6"});
    CBbCalcWalk walk(doc);
    int passes = 0;
    // The steps are done by hand, because the pass has to be looked at for each cell before
    // Advance moves on. A highest pass of 1 means a second walk over the area, in which A1 with
    // its 1:5 gets its 5.00.
    while (!walk.Ended()) {
        walk.Load();
        walk.Evaluate();
        passes = std::max(passes, walk.Pass());
        walk.Advance();
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(walk.Texts()[0], "5.00");
    EXPECT_EQ(walk.Texts()[1], "2.00");
}

TEST_F(CalcFixture, AFailingFormulaPausesOnlyWhenAskedAndACorrectionIsKept) {
    Formulas({"1", "1+", "3"});
    doc.m_dataMain.aCells[3] = doc.m_dataMain.aCells[4] = doc.m_dataMain.aCells[5] = "";
    {
        // Without pausing, the walk goes past the failing B1 and still computes C1. What it does
        // to its own texts and formulas stays in it, so the walk below meets the same faulty
        // formula in the document.
        CBbCalcWalk walk(doc);
        walk.Run(false);
        EXPECT_TRUE(walk.Ended());
        EXPECT_EQ(walk.Texts()[2], "3.00");
        EXPECT_EQ(walk.Texts()[1], "") << "a failing cell keeps its old text";
    }
    CBbCalcWalk walk(doc);
    walk.Run(true);
    EXPECT_FALSE(walk.Ended());
    EXPECT_EQ(walk.CellName(), "B1");
    EXPECT_FALSE(walk.Prompt().empty());
    // Formula gives access to the formula of the cell where the walk stands. The next Run takes up
    // at B1 with the corrected text, and the correction stays among the walk's formulas.
    walk.Formula() = "2";
    walk.Run(true);
    EXPECT_TRUE(walk.Ended());
    EXPECT_EQ(walk.Texts()[1], "2.00");
    EXPECT_EQ(walk.Formulas()[1], "2");
}

TEST_F(CalcFixture, TheViewCommandStoresResultsAndFormulasAsOneUndoStep) {
    Formulas({"1", "2", "3", "", "", ""});
    CKwbbView view(doc);
    // The handler has to be in place before the command opens the dialog. It changes the formula
    // of the first cell from 1 to 10; the same button then runs the walk and, once it has ended,
    // confirms.
    test::answerModal<CBbCalcDlg>([](CBbCalcDlg& dialog) {
        dialog.control<QLineEdit>(res::kReportCalcFormula)->setText(QStringLiteral("10"));
        dialog.OnCommand(res::kReportCalcRun);  // runs to the end
        EXPECT_EQ(dialog.control<QLabel>(res::kReportCalcCell)->text(), "") << "no cell past the walk's end";
        dialog.OnCommand(res::kReportCalcRun);  // confirms
    });
    CommandState state(res::kCmdReportCalc);
    view.OnUpdateCommand(state);
    ASSERT_TRUE(state.IsEnabled());
    ASSERT_TRUE(view.OnCommand(res::kCmdReportCalc));
    EXPECT_EQ(doc.GetLayerText(0, 0, 3), "10.00") << "the formula corrected in the dialog was used";
    EXPECT_EQ(doc.GetLayerText(0, 0, 1), "10") << "and stored";
    EXPECT_EQ(doc.GetLayerText(2, 0, 3), "3.00");
    // Results in layer 3 and formulas in layer 1 have both changed, yet a single undo entry must
    // cover them.
    ASSERT_EQ(doc.m_arrUndo.size(), 1u);
    EXPECT_EQ(doc.m_arrUndo.back().m_nKind, bb::kUndoCalculation);
    // The same state object, enabled above, is used again, so the update has to switch it off and
    // not merely leave it alone.
    doc.m_bHasSubTable = false;
    view.OnUpdateCommand(state);
    EXPECT_FALSE(state.IsEnabled()) << "a calculation needs an open sub-table";
}

}  // namespace

// The fixture's document also has path names, but with save kind 1 the caption is made of the
// report number 3 and the sub-table number 2.
TEST_F(CalcFixture, TheCaptionOfAReportInTheYearFileSeparatesItsPartsWithSlashes) {
    doc.m_nSaveKind = 1;
    doc.m_nReportNo = 3;
    doc.m_strSubNo = "2";
    const CBbCalcDlg dialog(doc);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("报表计算：/3/2"));
}
