/*
 * Runs report formulas through the calculator and compares each value and its type, or the error
 * code. SetUp prepares the places a formula can read from: the current report held in memory,
 * sub-tables in this and last year's file, and report files on disk. The calculator gets its
 * position and variables there too, so a test only passes formula text to eval. The last test uses
 * a calculator without a current report to reach the errors for a missing source.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "forms/acc_calc.h"
#include "report_fixture.h"

namespace {

using test::SizedSheet;

// Report 5 of the open year file with its sub-tables 2 and 2\1 and a sub-table of last year's report
// 5 under another name; a report file beside them; the calculator stands in cell B3 of sub-table
// 5\2\1, whose cells are 1, 2, a text and nothing.
struct ReportFunctions : test::ReportFixture {
    CCaculateChild calc;
    std::string current;
    std::string file;
    std::string subFile;
    std::string lastYear;

    void SetUp() override {
        // The base set-up comes first, since db(), set and app are used from here on.
        ReportFixture::SetUp();
        CKwbbData sheet = SizedSheet(2, 2);
        sheet.sNa = "利润表";
        ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, db()));
        sheet.sName = "二月";
        // A cell's text has parts separated by \x01, and here the value sits in the fourth. The
        // literals are split because a hex escape takes in every following hex digit, so "\x017"
        // would be a single character.
        sheet.aCells = {
            "\x01\x01\x01"
            "7",
            "", "",
            "\x01\x01\x01"
            "8"};
        ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 5, "2", db()));
        sheet.sName = "上旬";
        // Saved after its parent 2; the backslash separates the levels in the database.
        ASSERT_TRUE(sheet.SaveChangesToDb(sheet, false, 5, "2\\1", db()));

        lastYear = set.addYear(2005);
        CDaoDatabase other(lastYear);
        // Same number, other name, so bbna() can show which year file it read.
        sheet.sNa = "去年的利润表";
        ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, &other));

        CKwbbData fileSheet = SizedSheet(1, 2);
        // The second cell has two parts; get(B1) on this file returns only "x".
        fileSheet.aCells = {"1234.5",
                            "x\x01"
                            "formula"};
        file = set.folder() + "/月报.KVZ";
        ASSERT_TRUE(fileSheet.SaveFile(file));
        fileSheet.aCells = {"3", "4"};
        subFile = set.folder() + "/月报/1.wmx";
        // The folder carries the report file's name without its extension, which lets kvz() lead
        // from the sub-table file back to 月报.KVZ.
        std::filesystem::create_directories(set.folder() + "/月报");
        ASSERT_TRUE(fileSheet.SaveFile(subFile));

        // Here a slash separates every step: year file, report 5, sub-table 2, then its sub-table
        // 1.
        current = set.yearFile() + "/5/2/1";
        // The cells run row by row: A1=1, B1=2, A2=abc, B2 empty.
        calc.m_CurrentReport.Set(current, 2, 2, {"1", "2", "abc", ""});
        // Column and row count from zero, so 1 and 2 mean B3, as col()=2 and row()=3 confirm. B3
        // lies outside the 2 by 2 sheet.
        calc.m_nCurrentColumn = 1;
        calc.m_nCurrentRow = 2;
        calc.m_VarTable.nSoft = 3;
        calc.m_VarTable.SetDefaults(&app);
    }

    // The value and its type ("text"/"number"), or "error <code>".
    std::string eval(const std::string& formula) {
        std::string value;
        int type = 0;
        if (!calc.Calculate(formula, value, type)) return "error " + std::to_string(calc.m_nError);
        return value + (type == CCaculate::kNumber ? " number" : " text");
    }
};

}  // namespace

// Worked values: sum(A1:B2) is 1+2 with text and blank adding nothing, while count gives 4 because
// it counts them too. With sub-table 2 as source the sum is 7+8=15. An empty place in the source
// list means the current report, so sum(A1,;file) is 1+1234.5. char(28) is AB, as 28 is 26+2. A
// step count in dir() drops that many levels from the end of the path, and a huge one leaves
// nothing.
TEST_F(ReportFunctions, WhereAFormulaStandsAndWhatItReads) {
    const std::string open = set.yearFile();
    const struct {
        std::string formula;
        std::string expected;
    } cases[] = {
        {"dir()", current + " text"},
        {"dir(1)", open + "/5/2 text"},
        {"dir(2)", open + "/5 text"},
        {"dir(1,\"" + file + "\")", set.folder() + " text"},
        {"dir(1,2,3)", "error -12"},
        {"dir(2000000000)", " text"},
        {"dir(1000000000000000)", " text"},
        {"dir(-1000000000000000)", current + " text"},
        {"dir(\"a\")", "error -14"},
        {"dirt()", "1 text"},
        {"dirn()", "1 number"},
        {"dirn(1)", "2 number"},
        {"#jc", "2 number"},
        {"dirn(0,\"" + file + "\")", "error -14"},
        {"bbna()", "二月 text"},
        {"bbna(\"" + open + "/5\")", "利润表 text"},
        {"bbna(\"" + open + "/../2005.yqd/5\")", "去年的利润表 text"},
        {"bbna(\"" + open + "/9\")", " text"},
        {"bbna(1,2)", "error -12"},
        {"col()", "2 number"},
        {"row()", "3 number"},
        {"horz()", "1 number"},
        {"vert(1)", "error -12"},
        {"#u", "B3 text"},
        {"char(28)", "AB text"},
        {"char(1)", "A text"},
        {"char(1000000000000000)", " text"},
        {"char(\"a\")", "error -14"},
        {"char()", "error -11"},
        {"sum(A1:B2)", "3.000000 number"},
        {"count(A1:B2)", "4.000000 number"},
        {"count(A1:B2,,len(trim(get(#v)))=0)", "1.000000 number"},
        {"count(A1:B2,,#k)", "1.000000 number"},
        {"sum(A1;B1:B2)", "3.000000 number"},
        {"sum(B2:Z99)", "0.000000 number"},
        {"sum(C3:D4)", "0.000000 number"},
        {"sum(A1:B1,\"" + file + "\")", "1234.500000 number"},
        {"sum(A1:B2,\"" + open + "/5/2\")", "15.000000 number"},
        {"sum(A1,;\"" + file + "\")", "1235.500000 number"},
        {"sum(A1:B2,,\"x\")", "error -14"},
        {"sum()", "error -11"},
        {"sum(A0)", "error -200"},
        {"get(A1)", "1 number"},
        {"get(A2)", "abc text"},
        {"get(B2)", " text"},
        {"get(A1,\"" + file + "\")", "1234.5 number"},
        {"get(B1,\"" + file + "\")", "x text"},
        {"get(B2,\"" + open + "/5/2\")", "8 number"},
        {"get(A1:B1)", "error -200"},
        {"get(A1;B1)", "error -200"},
        {"get(A1,a;b)", "error -203"},
        {"get(C1)", "error -200"},
        {"page()", "\x14 text"},
        {"totalpage()", "\x15 text"},
        {"page(1)", "error -12"},
        {"rownum(\"" + file + "\")", "1 number"},
        {"colnum(\"" + open + "/5/2\")", "2 number"},
        {"kvz(\"" + file + "\")", file + " text"},
        {"kvz(\"" + subFile + "\")", file + " text"},
        {"wmx(\"" + subFile + "\")", subFile + " text"},
        {"sum(A1:B1,\"" + subFile + "\")", "7.000000 number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
}

// A sub-table kept as a file is named by its file: its month does not come from dirn(), so the
// default #y fails, and the report's own #y can read it from the file's name.
TEST_F(ReportFunctions, AFileSubTableGivesItsMonthOnlyThroughItsOwnVariable) {
    // Replaces the report set in SetUp, so dirt() now ends in a file name instead of a number.
    calc.m_CurrentReport.Set(subFile, 1, 2, {"3", "4"});
    EXPECT_EQ(eval("dirt()"), "1.wmx text");
    EXPECT_EQ(eval("dirn()"), "error -14");
    EXPECT_EQ(eval("#y"), "error -14");
    // dirt() gives "1.wmx", five characters; leaving off the last four gives "1", which val()
    // turns into the number 1.
    for (CKwVar& variable : calc.m_VarTable.m_vars)
        if (variable.m_strName == "#y") variable.m_strExp = "val(left(dirt(),len(dirt())-4))";
    EXPECT_EQ(eval("#y"), "1 number");
}

// A range without a path needs a current report, which this calculator was never given. Naming a
// path avoids that error, but report 7 is not in the year file, so a different code results.
TEST_F(ReportFunctions, GroupFunctionsNeedACurrentReport) {
    CCaculateChild fresh;
    std::string value;
    int type = 0;
    EXPECT_FALSE(fresh.Calculate("sum(A1:B2)", value, type));
    EXPECT_EQ(fresh.m_nError, CCaculateChild::kNoDefaultReport);
    EXPECT_FALSE(fresh.Calculate("get(A1,\"" + set.yearFile() + "/7\")", value, type));
    EXPECT_EQ(fresh.m_nError, CCaculateChild::kNoReport);
}
