/*
 * Saves reports into the tables of a year file and reads them back, checking the raw rows as well
 * as the loaded sheet. The tests build a sheet, store it with SaveAllToDb or, against an earlier
 * copy, with SaveChangesToDb, and then query the bbInfo tables or load into another CKwbbData. A
 * cell's text is one string of layers parted by \x01: the first three belong to the report, the
 * fourth holds the value of a sub-table. Loops that save reuse one report number, so a case also
 * meets the rows left by the case before it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "report_fixture.h"

using test::ReportFixture;
using test::SizedSheet;

namespace {

// Takes a string, not a char, because a Chinese character is several bytes and the fill
// constructor of std::string repeats a single byte.
std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// A report with something in every part: a quote in its name, passwords, formats, breaks, sizes,
// layers with a quote, an extra text and a variable.
CKwbbData FullSheet() {
    // Two rows and three columns, so aCells runs A1, B1, C1, A2, B2, C2 and index 4 is B2.
    CKwbbData sheet = SizedSheet(2, 3);
    sheet.sNa = "O'Brien的报表";
    sheet.sWritePsd = "p'w";
    sheet.sReadPsd = "r";
    sheet.srptNo = "9";
    sheet.sExtraText = "附注 text ";
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\x01audit" written in one piece would start with the byte \x1a.
    sheet.aCells = {"标题",
                    "a'b\x01"
                    "zw()",
                    "",
                    "t\x01\x01"
                    "audit",
                    "",
                    "x"};
    sheet.aLineType[1] = {2, 0};
    sheet.aLineColor[4] = {0xFF, 0};
    sheet.aBackColor[2] = 0xC0C0C0;
    sheet.aAlign[0] = {6, 0};
    sheet.aAlignFrom[0] = {1, 0};
    sheet.aAlignTo[0] = {3, 0};
    sheet.aNumFormat[5] = {-1, 0};
    sheet.aRowHeight = {70, 90};
    sheet.aColWidth = {300, 400, 500};
    sheet.aColBreaks = {1};
    sheet.aRowBreaks = {0, 1};
    sheet.nPrintMode = 2;
    sheet.sizePaper = {2970, 2100};
    sheet.rectBound = {100, 110, 120, 130};
    sheet.varTable.m_vars.push_back({"#q", "get(\"A1\")", 100, "说明"});
    return sheet;
}

}  // namespace

TEST_F(ReportFixture, AReportStoredInTheYearFileReadsBackWhole) {
    CKwbbData sheet = FullSheet();
    ASSERT_TRUE(sheet.SaveAllToDb(7, "", false, db()));
    // The paper size is stored with its second number first: {2970, 2100} becomes "2100 2970".
    EXPECT_EQ(text("Select sizePaper From bbInfo1 Where nNo=7"), "2100 2970");
    // nx and ny count from 1, so this is B1, and sFlg '0' is its first layer. A quote in a cell
    // text is stored as the byte \x0F and turned back on loading, whereas the report's name keeps
    // its quote in the table.
    EXPECT_EQ(text("Select sValue From bbInfo5 Where nNo=7 And nx=2 And ny=1 And sFlg='0'"),
              "a\x0F"
              "b");
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=7 And sSubNo=''"), "O'Brien的报表");

    CKwbbData loaded;
    ASSERT_TRUE(loaded.LoadFromDb(7, "", false, db()));
    EXPECT_TRUE(loaded.SameInfo(sheet));
    EXPECT_TRUE(loaded.SameLayout(sheet));
    EXPECT_TRUE(loaded.SameBreaks(sheet));
    EXPECT_TRUE(loaded.SameSizes(sheet));
    EXPECT_TRUE(loaded.SameFormats(sheet));
    EXPECT_TRUE(loaded.SameVariables(sheet));
    EXPECT_EQ(loaded.sName, "O'Brien的报表");
    // Every cell read from the year file carries the separators of the three layers.
    EXPECT_EQ(loaded.aCells, (std::vector<std::string>{"标题\x01\x01",
                                                       "a'b\x01"
                                                       "zw()\x01",
                                                       "\x01\x01",
                                                       "t\x01\x01"
                                                       "audit",
                                                       "\x01\x01", "x\x01\x01"}));
    // Loading again into the same object must replace the variables. If they were appended, the
    // table would now hold two.
    ASSERT_TRUE(loaded.LoadFromDb(7, "", false, db()));
    EXPECT_EQ(loaded.varTable.m_vars.size(), 1u);
}

TEST_F(ReportFixture, DefaultFormatsWriteNoRowsAndTheExtraTextGoesInPieces) {
    // The pieces fit a rule that closes one as soon as it holds 27 bytes or more, with a Chinese
    // character counted as two: 27 letters fill a piece, while 13 characters make 26 and the 14th
    // brings it to 28. Each piece ends in a space and \x0F, so a character is never cut in half.
    const struct {
        const char* name;
        std::string extra;
        std::vector<std::string> pieces;
    } cases[] = {
        {"no extra text", "", {}},
        {"60 ASCII bytes",
         std::string(60, 'a'),
         {std::string(27, 'a') + " \x0F", std::string(27, 'a') + " \x0F", std::string(6, 'a') + " \x0F"}},
        {"Chinese only", Repeat("汉", 15), {Repeat("汉", 14) + " \x0F", "汉 \x0F"}},
        {"a Chinese character after 27 bytes",
         std::string(27, 'a') + "汉",
         {std::string(27, 'a') + " \x0F", "汉 \x0F"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKwbbData sheet = SizedSheet(2, 2);
        sheet.sExtraText = c.extra;
        ASSERT_TRUE(sheet.SaveAllToDb(3, "", false, db()));
        // Default formats are implied by missing rows. The sole rows allowed in bbInfo4 are those
        // flagged '7', which carry the extra text.
        EXPECT_EQ(count("Select Count(*) From bbInfo4 Where nNo=3 And sFlg<>'7'"), 0);
        std::vector<std::string> stored;
        platform::Statement rows(*db(), "Select sValue From bbInfo4 Where nNo=3 And sFlg='7' Order By ny");
        while (rows.step())
            stored.push_back(rows.text(0));
        // Report 3 is saved again in each case, so the exact comparison also shows that old pieces
        // go: three are stored for the 60 letters, then two for the Chinese text.
        EXPECT_EQ(stored, c.pieces);
        CKwbbData loaded;
        loaded.LoadFromDb(3, "", false, db());
        EXPECT_TRUE(loaded.SameFormats(sheet));
        // With no format rows to read, the load itself has to supply the defaults: a white
        // background and the number format {2, 2}.
        EXPECT_EQ(loaded.aBackColor[0], 0xFFFFFF);
        EXPECT_EQ(loaded.aNumFormat[3], (CBbPair{2, 2}));
    }
}

TEST_F(ReportFixture, SubTableValuesAreCataloguedWithBackslashLevels) {
    CKwbbData mother = SizedSheet(1, 2);
    mother.sNa = "月报";
    ASSERT_TRUE(mother.SaveAllToDb(5, "", false, db()));
    CKwbbData sub = mother;
    sub.sName = "一月的'分表";
    sub.srptNo = "5\\3\\1";
    // The fourth layer of A1 holds the value 12.5. B1 has just two separators, and loading fills
    // it up to three.
    sub.aCells = {
        "a\x01\x01\x01"
        "12.5",
        "b\x01\x01"};
    // The sub-table is passed as "3/1" but stored under 3\1, and the queries and loads below have
    // to use that stored form.
    ASSERT_TRUE(sub.SaveChangesToDb(mother, true, 5, "3/1", db()));
    EXPECT_EQ(count("Select Count(*) From bbInfo6 Where nNo=5 And sSubNo='3\\1'"), 1);
    EXPECT_EQ(text("Select sNa From bbInfo7 Where nNo=5 And sSubNo='3\\1'"), "一月的'分表");

    CKwbbData loaded;
    loaded.LoadFromDb(5, "3\\1", false, db());
    EXPECT_EQ(loaded.aCells, (std::vector<std::string>{"a\x01\x01\x01"
                                                       "12.5",
                                                       "b\x01\x01\x01"}));
    EXPECT_EQ(loaded.sName, "一月的'分表");
    EXPECT_EQ(loaded.srptNo, "5\\3\\1");
    CKwbbData values;
    // With true as the third argument the cells receive the sub-table's values alone, without the
    // report's layers or separators.
    values.LoadFromDb(5, "3\\1", true, db());
    EXPECT_EQ(values.aCells, (std::vector<std::string>{"12.5", ""}));
}

TEST_F(ReportFixture, ComparedSavesRewriteOnlyTheChangedParts) {
    CKwbbData snapshot = FullSheet();
    ASSERT_TRUE(snapshot.SaveAllToDb(4, "", false, db()));
    // Rows that a rewrite of their part would remove.
    db()->execute("Insert Into bbInfo3(nNo,sFlg,nxy,nValue) Values(4,'1',99,1)");
    db()->execute("Insert Into bbInfo2(nNo,sFlg,sValue) Values(4,'1','99')");
    db()->execute("Insert Into KWVAR(nSoft,nNo,SVAR,SEXP,NTYPE,SNOTE) Values(3,4,'#zz','1',4,'')");
    CKwbbData changed = snapshot;
    changed.varTable = snapshot.varTable;
    // Index 5 is C2, stored as nx=3, ny=2. The texts are the one part that differs, so the rows
    // planted in the sizes, line and variable tables must survive.
    changed.aCells[5] = "y";
    ASSERT_TRUE(changed.SaveChangesToDb(snapshot, true, 4, "", db()));
    EXPECT_EQ(count("Select Count(*) From bbInfo3 Where nNo=4 And nxy=99"), 1);
    EXPECT_EQ(count("Select Count(*) From bbInfo2 Where nNo=4 And sValue='99'"), 1);
    EXPECT_EQ(count("Select Count(*) From KWVAR Where nSoft=3 And nNo=4 And SVAR='#zz'"), 1);
    EXPECT_EQ(text("Select sValue From bbInfo5 Where nNo=4 And nx=3 And ny=2"), "y");

    // Now the variables differ too. Their table is rewritten and loses '#zz', while the planted
    // size row still stays.
    changed.varTable.m_vars.push_back({"#w", "2", 4, ""});
    ASSERT_TRUE(changed.SaveChangesToDb(snapshot, true, 4, "", db()));
    EXPECT_EQ(count("Select Count(*) From KWVAR Where nSoft=3 And nNo=4 And SVAR='#zz'"), 0);
    EXPECT_EQ(count("Select Count(*) From bbInfo3 Where nNo=4 And nxy=99"), 1);
}

TEST_F(ReportFixture, ASaveIsRefusedWholeOrFailsWhole) {
    CKwbbData stored = FullSheet();
    ASSERT_TRUE(stored.SaveAllToDb(6, "", false, db()));
    // Each change goes one byte past its limit: 61 for the name, 21 for the password, 251 for a
    // single layer of B2.
    const struct {
        const char* name;
        void (*change)(CKwbbData&);
        std::string message;
    } refusals[] = {
        {"long name", [](CKwbbData& s) { s.sNa = std::string(31, 'x') + std::string(30, 'y'); },
         "报表名称超过60个字节，不能存盘！"},
        {"long password", [](CKwbbData& s) { s.sReadPsd = std::string(21, 'p'); },
         "只读密码超过20个字节，不能存盘！"},
        {"long layer", [](CKwbbData& s) { s.aCells[4] = std::string(251, 'x'); },
         "单元格B2的文字超过250个字节，不能存盘！"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        CKwbbData sheet = FullSheet();
        // A new name is set first so that a save which wrote something before refusing would show
        // up in bbInfo.
        sheet.sNa = "新名称";
        r.change(sheet);
        EXPECT_FALSE(sheet.SaveAllToDb(6, "", false, db()));
        EXPECT_EQ(prompt.lastText(), r.message);
        EXPECT_EQ(text("Select sNa From bbInfo Where nNo=6"), "O'Brien的报表");
    }
    // An engine error halfway through leaves the earlier parts as they were.
    db()->execute("Drop Table bbInfo5");
    CKwbbData sheet = FullSheet();
    sheet.sNa = "新名称";
    EXPECT_THROW(sheet.SaveAllToDb(6, "", false, db()), platform::SqlError);
    EXPECT_EQ(text("Select sNa From bbInfo Where nNo=6"), "O'Brien的报表");
    // The failed save must also close its transaction; one left open would take in whatever is
    // written next.
    EXPECT_EQ(db()->transactionDepth(), 0);
}

TEST_F(ReportFixture, ASubTableIsReadFromTheYearFileItsReferenceNames) {
    const std::string lastYear = set.addYear(2005);
    {
        CDaoDatabase other(lastYear);
        CKwbbData sheet = SizedSheet(2, 2);
        sheet.sNa = "去年";
        ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, &other));
        sheet.aCells = {
            "\x01\x01\x01"
            "1",
            "", "",
            "\x01\x01\x01"
            "4"};
        sheet.sName = "十二月";
        // The sheet is compared with itself, so nothing differs, yet the values of sub-table 12
        // are written: the first two cases read them back.
        ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 5, "12", &other));
    }
    // A reference is a year file's path followed by the report number and the sub-table, with
    // either kind of slash. "2005.yqd/5/12" means report 5, sub-table 12, in that file and not in
    // the open one that is passed along.
    const struct {
        const char* name;
        std::string reference;
        bool loads;
        std::vector<std::string> cells;
    } cases[] = {
        {"through the open year file's name", set.yearFile() + "/../2005.yqd/5/12", true, {"1", "", "", "4"}},
        {"backslashes", set.folder() + "\\2005.yqd\\5\\12", true, {"1", "", "", "4"}},
        {"report file", set.folder() + "/5.kvz", false, {}},
        {"no such year file", set.folder() + "/1999.yqd/5/12", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKwbbData sheet;
        EXPECT_EQ(sheet.LoadFromDatabase(c.reference, db()), c.loads);
        if (c.loads) {
            EXPECT_EQ(sheet.aCells, c.cells);
            EXPECT_EQ(sheet.sName, "十二月");
        }
    }
}

// A damaged or hostile year file or report data file: sizes beyond any sheet are refused before
// anything is sized by them, cells outside the sheet are never moved into it, and a fixed part
// beyond the sheet is cut back to it.
TEST_F(ReportFixture, DamagedReportTablesAreRefusedInBoundedMemory) {
    // The sheet has 2 rows and 3 columns, so nx=4 and ny=3 are each one step outside. Column
    // letters run from A to ZZ, 26 + 26 * 26 = 702 names, which makes 703 the first count refused.
    const struct {
        const char* name;
        const char* damage;
        std::string message;
    } cases[] = {
        {"two thousand million rows and columns", "Update bbInfo Set nRowNum=2000000000,nColNum=2000000000",
         "报表(8)的行、栏数目不合理，打开文档失败。"},
        {"more columns than letters name", "Update bbInfo Set nColNum=703",
         "报表(8)的行、栏数目不合理，打开文档失败。"},
        {"negative rows", "Update bbInfo Set nRowNum=-1", "报表(8)的行、栏数目不合理，打开文档失败。"},
        {"a cell beyond the last column",
         "Update bbInfo5 Set nx=4,sValue='越界' Where nx=2 And ny=1 And sFlg='0'",
         "报表(8)有行、栏范围以外的单元格，打开文档失败。"},
        {"a sub-table value beyond the last row",
         "Insert Into bbInfo6(nNo,sSubNo,nx,ny,sValue) Values(8,'1',1,3,'越界')",
         "报表(8)有行、栏范围以外的单元格，打开文档失败。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        // Saving anew puts right what the previous case damaged, so each message comes from one
        // fault.
        ASSERT_TRUE(FullSheet().SaveAllToDb(8, "1", false, db()));
        db()->execute(c.damage);
        CKwbbData sheet;
        EXPECT_FALSE(sheet.LoadFromDb(8, "1", false, db()));
        EXPECT_EQ(prompt.texts(), std::vector<std::string>{c.message});
        // Six cells are the sheet's true size. More would mean that memory was taken according to
        // the damaged counts.
        EXPECT_LE(sheet.aCells.size(), 6u);
        EXPECT_TRUE(std::ranges::none_of(sheet.aCells, [](const std::string& cell) {
            return cell.find("越界") != std::string::npos;
        })) << "nothing lands in another cell";
    }

    ASSERT_TRUE(FullSheet().SaveAllToDb(8, "", false, db()));
    // Negative numbers are raised to 0 and the load still succeeds: '-5 0 -134217728 9' comes back
    // as {0, 0, 0, 9}.
    db()->execute("Update bbInfo1 Set rectStatic='-5 0 -134217728 9' Where nNo=8");
    CKwbbData sheet;
    ASSERT_TRUE(sheet.LoadFromDb(8, "", false, db()));
    EXPECT_EQ(sheet.rectStatic, (CBbRect{0, 0, 0, 9})) << "more fixed rows than the sheet has leave no page";
}
