/*
 * Checks the sheet data in memory, without a database or files: its defaults, what an assignment
 * carries over, and the two text operations. PasteText writes a block of tabbed lines into the
 * cells and answers the block that undoes it, while DiffText makes the block that turns one sheet
 * into another. Both use the same format with a mark for unchanged cells, so the output of either
 * can be given back to PasteText.
 */
#include <gtest/gtest.h>

#include "reports/kwbb_data.h"
#include "sized_sheet.h"

namespace {

// A sheet of the given size with every array sized and the cells named by their place ("r0c1").
CKwbbData SheetOf(int rows, int columns) {
    // The cells lie row by row, so a sheet of 2 rows and 3 columns gives r0c0, r0c1, r0c2, r1c0,
    // r1c1, r1c2.
    CKwbbData sheet = test::SizedSheet(rows, columns);
    sheet.aCells.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            sheet.aCells.push_back(
                std::string(1, 'r').append(std::to_string(r)).append(1, 'c').append(std::to_string(c)));
    return sheet;
}

}  // namespace

TEST(KwbbData, FreshSheetAndSetDefaultsOnAUsedSheet) {
    CKwbbData used = SheetOf(3, 4);
    used.aColBreaks = {1};
    used.aAreas = {{0, 0, 1, 1}};
    used.varTable.m_vars.push_back({"#a", "1", 4, ""});
    used.SetDefaults();
    // The fresh sheet is owned by the loop, which deletes it at the end of its pass. The checks
    // are EXPECT and not ASSERT, so a failure does not leave the body before the delete.
    for (const CKwbbData* sheet : {&used, new CKwbbData}) {
        SCOPED_TRACE(sheet == &used ? "used sheet" : "fresh sheet");
        EXPECT_EQ(sheet->nRowNum, 0);
        EXPECT_EQ(sheet->nColNum, 0);
        // Line arrays have one row and one column more than the cells, so even a sheet of 0 by 0
        // keeps one entry.
        EXPECT_EQ(sheet->aLineType, (std::vector<CBbPair>{{1, 1}}));
        EXPECT_EQ(sheet->aLineColor, (std::vector<CBbPair>{{0xC0C0C0, 0xC0C0C0}}));
        EXPECT_TRUE(sheet->aCells.empty());
        EXPECT_TRUE(sheet->aBackColor.empty());
        EXPECT_TRUE(sheet->aRowHeight.empty());
        EXPECT_TRUE(sheet->aColBreaks.empty());
        EXPECT_TRUE(sheet->aAreas.empty());
        EXPECT_TRUE(sheet->varTable.m_vars.empty());
        EXPECT_EQ(sheet->sizePaper, (CBbPair{2100, 2970}));
        EXPECT_EQ(sheet->nPrintMode, 0);
        EXPECT_EQ(sheet->rectBound, (CBbRect{200, 250, 200, 200}));
        EXPECT_EQ(sheet->rectStatic, (CBbRect{1, 2, 1, 1}));
        EXPECT_EQ(sheet->nScrFact, 100);
        EXPECT_EQ(sheet->nLpFact, 100);
        EXPECT_EQ(sheet->sCopyRight, "Kwbb-> 1.0");
        if (sheet != &used) delete sheet;
    }
}

TEST(KwbbData, AssignCopiesTheSheetButNotTheVariables) {
    CKwbbData source = SheetOf(2, 2);
    source.sNa = "资产负债表";
    source.varTable.m_vars.push_back({"#a", "1", 4, ""});
    CKwbbData target;
    target = source;
    EXPECT_TRUE(target.SameInfo(source));
    EXPECT_TRUE(target.SameTexts(source));
    EXPECT_TRUE(target.SameFormats(source));
    // Neither assignment nor the copy constructor takes the variables along; code that needs them
    // in the copy has to carry them over itself.
    EXPECT_TRUE(target.varTable.m_vars.empty());
    const CKwbbData copy(source);
    EXPECT_TRUE(copy.varTable.m_vars.empty());
}

TEST(KwbbData, PasteTextClipsToTheSheetAndAnswersTheRestoringBlock) {
    struct Case {
        const char* name;
        std::string block;
        int column, row;
        std::string restore;
        std::vector<std::string> cells;
    };
    const std::string same(1, bb::kUnchangedCell);
    // Column comes before row in each case. "Wider than the sheet" starts at column 1 of three, so
    // z has no place and is dropped from the cells and from the restoring block. A cell that
    // already holds the pasted text is answered with the unchanged mark.
    const Case cases[] = {
        {"inside", "x\ty\n", 0, 0, "r0c0\tr0c1\n", {"x", "y", "r0c2", "r1c0", "r1c1", "r1c2"}},
        {"wider than the sheet",
         "x\ty\tz\n",
         1,
         1,
         "r1c1\tr1c2\n",
         {"r0c0", "r0c1", "r0c2", "r1c0", "x", "y"}},
        {"below the sheet", "x\nz\n", 2, 1, "r1c2\n", {"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "x"}},
        {"unchanged mark",
         same + "\ty\n",
         0,
         0,
         same + "\tr0c1\n",
         {"r0c0", "y", "r0c2", "r1c0", "r1c1", "r1c2"}},
        {"same text", "r0c0\n", 0, 0, same + "\n", {"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2"}},
        {"empty block", "", 0, 0, "", {"r0c0", "r0c1", "r0c2", "r1c0", "r1c1", "r1c2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CKwbbData sheet = SheetOf(2, 3);
        const CKwbbData before = sheet;
        EXPECT_EQ(sheet.PasteText(c.block, c.column, c.row), c.restore);
        EXPECT_EQ(sheet.aCells, c.cells);
        sheet.PasteText(c.restore, c.column, c.row);
        EXPECT_TRUE(sheet.SameTexts(before));
    }
}

TEST(KwbbData, DiffTextTurnsOneSheetIntoTheOther) {
    CKwbbData mine = SheetOf(3, 3);
    CBbRect area{-9, -9, -9, -9};
    // Sheets with different column counts are not compared: the block is empty and the area comes
    // back inverted, with left and top at 2 and right and bottom at 0. The -9 values show that the
    // area is written even then.
    EXPECT_EQ(mine.DiffText(SheetOf(3, 4), area), "");
    EXPECT_EQ(area, (CBbRect{2, 2, 0, 0}));

    CKwbbData theirs = SheetOf(4, 3);
    theirs.aCells[theirs.CellIndex(1, 0)] = "甲";
    // The literal is split because the f of "formula" is a hexadecimal digit and would be read as
    // part of the \x01 escape.
    theirs.aCells[theirs.CellIndex(2, 1)] =
        "乙\x01"
        "formula";
    theirs.aCells[theirs.CellIndex(0, 3)] = "outside the common area";
    const std::string block = mine.DiffText(theirs, area);
    // The area is the smallest rectangle around both changes, columns 1 to 2 and rows 0 to 1. Its
    // two other cells carry the unchanged mark.
    EXPECT_EQ(area, (CBbRect{1, 0, 2, 1}));
    EXPECT_EQ(block,
              "甲\t\x03\n\x03\t乙\x01"
              "formula\n");
    mine.PasteText(block, area.left, area.top);
    // Row 3 was never part of the block, so it is cut off before the sheets are compared.
    theirs.aCells.resize(9);
    theirs.nRowNum = 3;
    EXPECT_TRUE(mine.SameTexts(theirs));
}
