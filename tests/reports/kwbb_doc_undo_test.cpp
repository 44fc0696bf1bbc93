/*
 * The tests record edits of a report document as undo steps and replay them, ReplayUndo(true)
 * going back and ReplayUndo(false) going forward. Callers change the sheet themselves and hand
 * over the old state: a cell's text, a copy of the sheet to compare with, or an entry filled by
 * one of the Save functions. Steps raise counters in m_nChangeCount and undoing lowers them again,
 * so a fully undone document no longer counts as modified. The list holds 20 steps, and deleted
 * columns also keep a copy of the sheet beside it.
 */
#include <gtest/gtest.h>

#include "report_fixture.h"
#include "reports/kwbb_doc.h"

using test::SizedSheet;

namespace {

bool AllZero(const CKwbbDoc& doc) {
    for (int n : doc.m_nChangeCount)
        if (n != 0) return false;
    return true;
}

// Deletes column `column` of the mother sheet as the view's command would, with its undo step.
void DeleteColumn(CKwbbDoc& doc, int column) {
    // The copy has to be taken before the first erase, because it is the state that undo brings
    // back.
    const CKwbbData before = doc.m_dataMain;
    CKwbbData& sheet = doc.m_dataMain;
    // Going from the last row up keeps the remaining indexes valid: for column 0 of a 3 by 3 sheet
    // it erases 6, 3 and 0. Going down, each erase would shift the rows still to come.
    for (int r = sheet.nRowNum - 1; r >= 0; --r) {
        const auto at = static_cast<std::ptrdiff_t>(sheet.CellIndex(column, r));
        sheet.aCells.erase(sheet.aCells.begin() + at);
        sheet.aNumFormat.erase(sheet.aNumFormat.begin() + at);
    }
    sheet.aColWidth.erase(sheet.aColWidth.begin() + column);
    // The count may drop only after the loop, since CellIndex needs the old row width while cells
    // are being erased.
    --sheet.nColNum;
    doc.PushStructureUndo(before, {column, 0, -1, 0});
}

}  // namespace

TEST(Undo, TheTwentyFirstStepDropsTheOldestWithItsSheetCopy) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(2, 3);
    DeleteColumn(doc, 2);
    // With the deletion these 19 make exactly 20, the most the list keeps, so the sheet copy is
    // still there.
    for (int i = 0; i < 19; ++i)
        doc.PushUndo({0, 0, 0, 0, 0, "t"}, true, true, true);
    EXPECT_EQ(doc.m_arrUndo.size(), 20u);
    EXPECT_EQ(doc.m_arrUndoSheets.size(), 1u);
    doc.PushUndo({0, 0, 0, 0, 0, "t"}, true, true, true);
    EXPECT_EQ(doc.m_arrUndo.size(), 20u);
    EXPECT_TRUE(doc.m_arrUndoSheets.empty());
    EXPECT_EQ(doc.m_arrUndo.front().m_nKind, 0);
}

TEST(Undo, TypingRunIsOneStepUntilClosed) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(1, 1);
    // Kind 1 is a typing step that is still open, pushed with the text from before the first
    // character. Closing it turns it into kind 0, an ordinary text step.
    doc.PushUndo({0, 0, 0, 0, 1, ""}, true, true, true);
    EXPECT_EQ(doc.m_nChangeCount[0], 1);
    EXPECT_EQ(doc.m_nChangeCount[3], 1);
    doc.m_dataMain.aCells[0] = "abc";  // further typed characters add no step while it is open
    doc.CloseTypingUndo();
    EXPECT_EQ(doc.m_arrUndo.back().m_nKind, 0);
    // The step was pushed with nothing but the empty old text, so "abc" has to be picked up from
    // the cell for the redo below to bring it back.
    ASSERT_TRUE(doc.ReplayUndo(true));
    EXPECT_EQ(doc.m_dataMain.aCells[0], "");
    EXPECT_TRUE(AllZero(doc));
    ASSERT_TRUE(doc.ReplayUndo(false));
    EXPECT_EQ(doc.m_dataMain.aCells[0], "abc");
    EXPECT_FALSE(doc.ReplayUndo(false));
}

TEST(Undo, UndoingEveryKindRestoresTheSheetAndZeroesTheCounters) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(3, 3);
    doc.m_dataMain.aCells = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    const CKwbbData loaded = doc.m_dataMain;
    CKwbbData& sheet = doc.m_dataMain;

    doc.PushUndo({0, 0, 0, 0, 0, sheet.aCells[0]}, true, true, true);  // one cell's text
    sheet.aCells[0].assign(1, 'A');
    CKwbbData before = sheet;  // a pasted block
    sheet.aCells[4].assign(1, 'E');
    sheet.aCells[8].assign(1, 'I');
    ASSERT_TRUE(doc.PushDiffUndo(before, 2));
    // Comparing the sheet with itself finds no difference, so no step is added and the result is
    // false.
    EXPECT_FALSE(doc.PushDiffUndo(sheet, 2));
    before = sheet;  // a calculation writing the fetch layer
    doc.SetLayerText(1, 1, "zw()", 1);
    ASSERT_TRUE(doc.PushDiffUndo(before, bb::kUndoCalculation));
    const auto widths = sheet.aColWidth;  // sizes
    const auto heights = sheet.aRowHeight;
    sheet.aColWidth[1] = 500;
    sheet.aRowHeight[2] = 10;
    CBbUndoEntry entry;
    ASSERT_TRUE(doc.SaveSizeUndo(widths, heights, entry));
    // Just the changed sizes are listed with their old values: 0 marks a column and 1 a row, so
    // column 1 was 300 and row 2 was 70.
    EXPECT_EQ(entry.m_strText, "0 1 300\n1 2 70\n");
    doc.PushUndo(entry, true, true, true);
    const auto align = sheet.aAlign;  // alignment
    sheet.aAlign[2] = {2, 1};
    ASSERT_TRUE(doc.SaveFormatUndo(align, sheet.aAlignFrom, sheet.aAlignTo, entry));
    doc.PushUndo(entry, true, true, true);
    const auto types = sheet.aLineType;  // lines and background
    const auto back = sheet.aBackColor;
    sheet.aLineType[5] = {2, 0};
    sheet.aBackColor[1] = 0xFF;
    // Line colours did not change, so the live array is passed where the old one is expected and
    // adds no difference.
    ASSERT_TRUE(doc.SaveStyleUndo(types, sheet.aLineColor, back, entry));
    doc.PushUndo(entry, true, true, true);
    sheet.nSelMode = 2;  // number format
    sheet.ptSelFrom = sheet.ptSelTo = {2, 2};
    // The argument is evaluated before the push, so the format is already changed and the step
    // receives the old one as text.
    doc.PushUndo({0, 0, 0, 0, 6, doc.SetSelNumFormat(0, 0, true)}, true, true, true);
    DeleteColumn(doc, 0);  // structure
    EXPECT_EQ(doc.m_arrStructEdits.size(), 1u);
    const CKwbbData edited = doc.m_dataMain;
    EXPECT_TRUE(doc.IsModified());

    // The newest step goes first, which matters here: the deleted column must be back before the
    // older steps, whose positions refer to three columns, are undone.
    while (doc.ReplayUndo(true)) {
    }
    EXPECT_TRUE(AllZero(doc));
    EXPECT_TRUE(doc.m_arrStructEdits.empty());
    EXPECT_EQ(doc.m_dataMain.aCells, loaded.aCells);
    EXPECT_EQ(doc.m_dataMain.aColWidth, loaded.aColWidth);
    EXPECT_EQ(doc.m_dataMain.aRowHeight, loaded.aRowHeight);
    EXPECT_EQ(doc.m_dataMain.aAlign, loaded.aAlign);
    EXPECT_EQ(doc.m_dataMain.aLineType, loaded.aLineType);
    EXPECT_EQ(doc.m_dataMain.aBackColor, loaded.aBackColor);
    EXPECT_EQ(doc.m_dataMain.aNumFormat, loaded.aNumFormat);
    EXPECT_FALSE(doc.IsModified());

    while (doc.ReplayUndo(false)) {
    }
    EXPECT_EQ(doc.m_dataMain.aCells, edited.aCells);
    EXPECT_EQ(doc.m_dataMain.nColNum, 2);
    EXPECT_EQ(doc.m_arrStructEdits.size(), 1u);
    EXPECT_EQ(doc.m_nChangeCount[0], 3);  // a calculation without a sub-table counts as text too
    EXPECT_EQ(doc.m_nChangeCount[3], 2);
    EXPECT_EQ(doc.m_nChangeCount[1], 1);
    EXPECT_EQ(doc.m_nChangeCount[4], 1);
    EXPECT_EQ(doc.m_nChangeCount[7], 1);
}

TEST(Undo, ReadOnlyDocumentsCountNothingAndCannotUndo) {
    CKwbbDoc doc;
    doc.m_dataMain = SizedSheet(1, 1);
    doc.m_bReadOnly = true;
    // The push itself is allowed on a read-only document, but it must leave the counters at zero
    // and offer nothing to undo.
    doc.PushUndo({0, 0, 0, 0, 0, "x"}, true, true, true);
    EXPECT_TRUE(AllZero(doc));
    EXPECT_FALSE(doc.CanUndo());
}
