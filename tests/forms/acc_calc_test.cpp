/*
 * Runs formulas through the calculator against a real account set and compares the value or the
 * error code. The fixture logs on, gives the variable table its defaults and supplies a module
 * that counts report reads, so tests can tell a cached report from one read again. Within a test
 * the calculator keeps its variables, reports and error state from one formula to the next, which
 * makes the order of calls matter in the report tests. The last tests need no account set and work
 * on cell references and report slots directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "acc_calc_fixture.h"
#include "core/root_app.h"

namespace {

using test::AccCalcFixture;

struct FormulaCase {
    std::string name;
    std::string formula;
    std::string expected;  // the value, or "error <code>"
};

std::string upper(std::string text) {
    // The unsigned char parameter matters: toupper on a negative char is undefined, and the bytes
    // of non-ASCII path text may be negative.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

TEST_F(AccCalcFixture, FormulasWithOwnFunctionsVariablesAndModuleFunctions) {
    define("#rate", "0.17 {增值税}", 4);
    define("#name", "\"甲\"", 4);   // declared a number, yields a text
    define("#any", "\"甲\"", 100);  // any type accepted
    // Its expression names itself, so evaluation has to end in error -6, the same code as for an
    // undefined variable, instead of recursing without end.
    define("#loop", "#loop+1", 4);
    const FormulaCase cases[] = {
        {"leap February", "day(2008,2)", "29"},
        {"ordinary February", "day(2007,2)", "28"},
        {"month out of range", "day(2008,13)", "error -205"},
        {"negative year", "day(-1,2)", "error -204"},
        {"one argument too few", "day(2008)", "error -11"},
        {"zw takes no argument", "zw(1)", "error -12"},
        {"variable with its comment", "#rate*100", "17"},
        {"variable of the wrong type", "#name", "error -14"},
        {"variable of any type", "#any", "甲"},
        {"variable defined through itself", "#loop", "error -6"},
        {"undefined variable", "#nosuch", "error -6"},
        {"module function", "twice(21)", "42"},
        {"module function sees the variables", "twice(#rate*100)", "34"},
        {"module knows the name but fails", "refuse(1)", "error -210"},
        {"nobody knows the name", "nosuch(1)", "error -7"},
        {"own names are lower case", "DAY(2008,2)", "error -7"},
        {"co item 1 is KJ", "co(1)", "×××"},
        {"co other items are NA", "co(7)", "××单位"},
        {"sql long by default", "sql(\"SELECT count(*) FROM SYSTAB\")", "1"},
        {"sql text mode", "sql(\"SELECT NA FROM SYSTAB\",1)", "××单位"},
        {"sql text mode without a row", "sql(\"SELECT NA FROM SYSTAB WHERE 1=0\",1)", ""},
        {"sql double mode", "sql(\"SELECT 1234567.125\",2)", "1234567.125"},
        {"sql mode computed as zero", "sql(\"SELECT 7.9\",1-1)", "7"},
        {"sql blank statement", "sql(\" \")", "error -11"},
        {"sql unreadable ledger", "sql(\"SELECT 1\",0,\"/nowhere/2006.yqd\")", "error -206"},
    };
    // One calculator serves all rows, so a row after a failing one also shows that the earlier
    // error does not stick.
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.name;
}

TEST_F(AccCalcFixture, FormulaResultTypes) {
    std::string value;
    int type = 0;
    // The type is checked along with the value: a path comes back as text, and a count or other
    // default sql() result as a number.
    ASSERT_TRUE(calc.Calculate("zw()", value, type));
    EXPECT_EQ(value, set.yearFile());
    EXPECT_EQ(type, CCaculate::kText);
    ASSERT_TRUE(calc.Calculate("co(3)", value, type));
    EXPECT_EQ(value, app.GetDataFile().GetOperatorName());
    ASSERT_TRUE(calc.Calculate("sql(\"SELECT 5\")", value, type));
    EXPECT_EQ(type, CCaculate::kNumber);
}

// Nor does it see the reports' passwords, nor call functions beyond the plain ones a formula needs.
TEST_F(AccCalcFixture, SqlFunctionSeesNoReportPasswordsAndOnlyPlainFunctions) {
    // The tables are made through the application's own connection, which is the one the default
    // ledger reads.
    CDaoDatabase& db = *app.GetYearDatabase();
    db.execute("Create Table bbInfo(nNo Long, sNa Text(60), sWritePsd Text(20), sReadPsd Text(20))",
               platform::dbFailOnError);
    db.execute("Insert Into bbInfo Values(1,'利润表','改','读')", platform::dbFailOnError);
    // Password columns read as if they held nothing, both as a result and in a condition, while
    // sNa in the same row stays readable. The sum 18 is 12 from Val, 4 from Len, 1 from abs and 1
    // for the single SYSTAB row, so Len has to count 记 as two.
    const FormulaCase cases[] = {
        {"modify password", "sql(\"SELECT max(sWritePsd) FROM bbInfo\",1)", ""},
        {"read-only password", "sql(\"SELECT count(*) FROM bbInfo WHERE sReadPsd='读'\")", "0"},
        {"the rest of the row", "sql(\"SELECT sNa FROM bbInfo\",1)", "利润表"},
        {"engine and Jet functions", "sql(\"SELECT Val('12')+Len('记01')+abs(-1)+count(*) FROM SYSTAB\")",
         "18"},
        {"a code address", "sql(\"SELECT hex(fts3_tokenizer('simple'))\",1)", "error 0"},
        {"memory on demand", "sql(\"SELECT length(zeroblob(1000000000))\")", "error 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.name;
    // The error inspected below is that of the last row, the zeroblob formula; another row added
    // after it would change what is found.
    int code = 0;
    std::string message;
    int position = 0;
    EXPECT_FALSE(calc.GetError(code, message, position));
    EXPECT_NE(message.find("zeroblob"), std::string::npos) << message;
}

// The queries of one run share one bound: once a slow one has used it up, the next stops at once,
// in the calculator and in every helper made from it; the next run starts afresh.
TEST_F(AccCalcFixture, SqlQueriesShareOneBoundPerRun) {
    *calc.m_pQuerySteps = 2'000'000;
    // The recursion has no stop condition, so nothing but the bound can end this query.
    const std::string endless =
        "sql(\"SELECT (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM "
        "c)\")";
    EXPECT_EQ(eval(endless), "error 0");
    // On its own this query yields 1; it fails here because the one before used up the shared
    // bound.
    EXPECT_EQ(eval("sql(\"SELECT 1\")"), "error 0");
    int code = 0;
    std::string message;
    int position = 0;
    EXPECT_FALSE(calc.GetError(code, message, position));
    EXPECT_NE(message.find("查询语句运行时间过长，已停止！"), std::string::npos) << message;
    std::string value;
    int type = 0;
    // The helper reaches the same bound through the pointer it takes over, so a fresh copy cannot
    // buy more time.
    EXPECT_FALSE(calc.CopyContext()->Calculate("sql(\"SELECT 1\")", value, type));

    // A calculator built from scratch has a bound of its own. It needs SetDefaults because sql()
    // without a file argument reads the ledger named by "#z".
    CCaculateChild nextRun;
    nextRun.m_VarTable.SetDefaults();
    ASSERT_TRUE(nextRun.Calculate("sql(\"SELECT 1\")", value, type));
    EXPECT_EQ(value, "1");
}

TEST_F(AccCalcFixture, ErrorTextsOfOwnCodesAndOfTheBase) {
    int code = 0;
    std::string message;
    int position = 0;
    // The failing call sits inside a sum, and its code still comes out as the code of the whole
    // formula.
    EXPECT_EQ(eval("1+day(2008,13)"), "error -205");
    // GetError returns true for the calculator's negative codes and false for code 0, but fills in
    // the message either way.
    EXPECT_TRUE(calc.GetError(code, message, position));
    EXPECT_EQ(message, "取月末日函数据的月参数出错！");
    EXPECT_EQ(eval("nosuch()"), "error -7");
    EXPECT_TRUE(calc.GetError(code, message, position));
    EXPECT_EQ(message, "函数名出错！");
    // A broken statement of the user's formula fails with the engine's explanation.
    EXPECT_EQ(eval("sql(\"SELEC 1\")"), "error 0");
    EXPECT_FALSE(calc.GetError(code, message, position));
    EXPECT_NE(message.find("SQL语句出错"), std::string::npos);
}

// "selectx" shows that the first word must be exactly select, not merely begin with it.
TEST_F(AccCalcFixture, SqlFunctionOnlyReads) {
    for (const char* statement :
         {"DELETE FROM SYSTAB", "UPDATE SYSTAB SET NA='x'", "selectx", "DROP TABLE SYSTAB"})
        EXPECT_EQ(eval(std::string("sql(\"") + statement + "\")"), "error 0") << statement;
    EXPECT_EQ(eval("sql(\"SELECT 1;DELETE FROM SYSTAB\")"), "error 0");  // a second statement is refused
    // Leading blanks and mixed case are accepted. The unchanged name also proves that the DELETE,
    // UPDATE and DROP statements above had no effect.
    EXPECT_EQ(eval("sql(\" Select NA FROM SYSTAB\",1)"), "××单位");
}

// A report from elsewhere may carry any query: it does not see the operators' passwords and a query
// without end stops.
TEST_F(AccCalcFixture, SqlFunctionIsBounded) {
    CDaoDatabase& db = *app.GetYearDatabase();
    db.execute("UPDATE OPR SET PSD='secret'", platform::dbFailOnError);
    const std::string password = "SELECT max(PSD) FROM OPR";
    // Proves the password is really stored; without this the empty result below could come from an
    // empty column.
    EXPECT_EQ(GetSqlText(&db, password), "secret");
    EXPECT_EQ(eval("sql(\"" + password + "\",1)"), "");
    // A hidden column must not be guessable through a condition either, so the matching rows count
    // as 0 although the value is right. The next line shows that other columns still filter
    // normally.
    EXPECT_EQ(eval("sql(\"SELECT count(*) FROM OPR WHERE PSD='secret'\")"), "0");
    EXPECT_EQ(eval("sql(\"SELECT count(*) FROM OPR WHERE NA<>''\")"), "2");
    EXPECT_EQ(GetSqlText(&db, password), "secret") << "the program itself still reads them";

    int code = 0;
    std::string message;
    int position = 0;
    EXPECT_EQ(eval("sql(\"SELECT (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
                   "SELECT count(*) FROM c)\")"),
              "error 0");
    EXPECT_FALSE(calc.GetError(code, message, position));
    EXPECT_NE(message.find("查询语句运行时间过长，已停止！"), std::string::npos) << message;

    // These numbers must be range-checked before they become an int. Cut to 32 bits, 10000000000
    // would turn into 1410065408, which is not negative and could pass for a year. An oversized
    // item of co() behaves like its other items, as co(7) does.
    const FormulaCase cases[] = {
        {"a year beyond any int", "day(10000000000,2)", "error -204"},
        {"a month beyond any int", "day(2008,1000000000000000)", "error -205"},
        {"a company item beyond any int", "co(1000000000000000)", "××单位"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.formula), c.expected) << c.name;
}

TEST_F(AccCalcFixture, LedgerFileSelection) {
    // The open year file, named in another case, is read through the open database.
    ASSERT_TRUE(calc.SetDataFileArg(upper(set.yearFile())));
    // Comparing the pointers shows that no second connection is opened to the same file.
    EXPECT_EQ(calc.GetSelectedDatabase(), app.GetYearDatabase());

    // Other year files are opened and read by name, one after the other.
    const std::string older = set.addYear(2005);
    const std::string newer = set.addYear(2007);
    // Each temporary Database closes at the end of its statement, before a formula opens that
    // file.
    platform::Database(older).execute("UPDATE SYSTAB SET NA='旧年'", platform::dbFailOnError);
    platform::Database(newer).execute("UPDATE SYSTAB SET NA='新年'", platform::dbFailOnError);
    // Going from the older file to the newer and back shows that the answer follows the file named
    // in the call, not the one opened last.
    EXPECT_EQ(eval("co(0,\"" + older + "\")"), "旧年");
    EXPECT_EQ(eval("sql(\"SELECT NA FROM SYSTAB\",1,\"" + newer + "\")"), "新年");
    EXPECT_EQ(eval("co(0,\"" + older + "\")"), "旧年");
    EXPECT_EQ(eval("co(0)"), "××单位");  // blank: the default ledger "#z"
}

TEST_F(AccCalcFixture, WithoutDefaultLedgerNoOtherFileIsRead) {
    // Clearing the table removes "#z". Even an existing year file is then refused, and no database
    // stays selected.
    calc.m_VarTable.m_vars.clear();
    const std::string other = set.addYear(2007);
    EXPECT_FALSE(calc.SetDataFileArg(other));
    EXPECT_EQ(calc.m_nError, CCaculateChild::kOpenFailed);
    EXPECT_EQ(calc.GetSelectedDatabase(), nullptr);
}

TEST_F(AccCalcFixture, ReportFunctionsOnTheCurrentReport) {
    // The folder 3 beside 3.KVZ holds the reports below it, so 5.WMX leads up to 3.KVZ as its
    // mother report.
    const std::string kvz = set.folder() + "/zt/2007/3.KVZ";
    const std::string wmx = set.folder() + "/zt/2007/3/5.WMX";
    addSheet(kvz, 20, 6);
    addSheet(wmx, 4, 3);

    calc.m_CurrentReport.Set(kvz, 20, 6, std::vector<std::string>(120));
    EXPECT_EQ(eval("rownum()"), "20");
    EXPECT_EQ(eval("colnum( )"), "6");
    EXPECT_EQ(eval("bb()"), kvz);
    EXPECT_EQ(eval("kvz()"), kvz);
    // A current report of the other kind gives an empty text, not an error.
    EXPECT_EQ(eval("wmx()"), "");
    EXPECT_EQ(module.reads, 0);  // the current report is never read again

    calc.m_CurrentReport.Set(wmx, 4, 3, std::vector<std::string>(12));
    EXPECT_EQ(eval("kvz()"), kvz);  // the mother report, found upward
    EXPECT_EQ(eval("wmx()"), wmx);
    EXPECT_EQ(eval("rownum(\"" + kvz + "\")"), "20");
    // The two uses of the mother report, by kvz() and by name, cost one read together.
    EXPECT_EQ(module.reads, 1);
}

TEST_F(AccCalcFixture, NamedReportsAreReadOnce) {
    // The three spellings of the extension show that its case does not matter.
    const std::string a = set.folder() + "/a.KVZ";
    const std::string b = set.folder() + "/b.kvz";
    const std::string c = set.folder() + "/c.Kvz";
    addSheet(a, 3, 2);
    addSheet(b, 5, 4);
    addSheet(c, 1, 1);
    const FormulaCase cases[] = {
        {"first read, becomes the current report", "rownum(\"" + a + "\")", "3"},
        {"same report", "colnum(\"" + a + "\")", "2"},
        {"second report", "rownum(\"" + b + "\")", "5"},
        {"third report, the second goes to the cache", "rownum(\"" + c + "\")", "1"},
        {"second again, from the cache", "colnum(\"" + b + "\")", "4"},
        {"first again, the current report", "colnum(\"" + a + "\")", "2"},
    };
    // The rows form one sequence and cannot be reordered: each relies on the reports left loaded
    // by those before it.
    for (const auto& one : cases)
        EXPECT_EQ(eval(one.formula), one.expected) << one.name;
    // Six formulas over three files make three reads, and the first report remains the current one
    // throughout.
    EXPECT_EQ(module.reads, 3);
    EXPECT_EQ(calc.m_CurrentReport.m_strFileName, a);
}

TEST_F(AccCalcFixture, ReportArgumentErrors) {
    // With no current report, leaving out the argument is error -201; two arguments give -203, and
    // a report that cannot be had gives -202.
    EXPECT_EQ(eval("bb()"), "error -201");
    EXPECT_EQ(eval("bb(#a;#b)"), "error -203");
    EXPECT_EQ(eval("bb(\"" + set.folder() + "/missing.KVZ\")"), "error -202");
    EXPECT_EQ(eval("bb(\"" + set.folder() + "/sheet.xls\")"), "error -202");
    EXPECT_EQ(eval("rownum(\"不在目录中\")"), "error -202");
    // No file is made for this one: a bare name goes to LoadFromDatabase, which in the test module
    // looks in the same map.
    module.sheets["利润表"] = ReportSheet{7, 3, std::vector<std::string>(21)};
    EXPECT_EQ(eval("rownum(\"利润表\")"), "7");  // from the year file's catalogue
}

TEST_F(AccCalcFixture, DefaultReportFromVariable) {
    const std::string kvz = set.folder() + "/d.KVZ";
    addSheet(kvz, 9, 2);
    EXPECT_TRUE(calc.PrepareContext());  // no "#d": nothing to do
    EXPECT_EQ(calc.m_CurrentReport.m_bLoaded, 0);

    // The inner quotes are needed because the variable holds an expression, which must evaluate to
    // the path.
    define("#d", "\"" + set.folder() + "/none.KVZ\"", 5);
    EXPECT_FALSE(calc.PrepareContext());
    EXPECT_EQ(calc.m_nError, CCaculateChild::kBadDefaultReport);

    // back() is the "#d" defined above, now pointed at a report that exists.
    calc.m_VarTable.m_vars.back().m_strExp = "\"" + kvz + "\"";
    EXPECT_TRUE(calc.PrepareContext());
    // Without an argument rownum() uses the current report, so 9 shows that PrepareContext made
    // the default report current.
    EXPECT_EQ(eval("rownum()"), "9");
}

TEST_F(AccCalcFixture, ContextTravelsIntoFreshCalculators) {
    calc.m_nCurrentRow = 4;
    calc.m_nCurrentColumn = 2;
    // The three slots hold different cells, x, y and z, so a copy that mixed them up would be
    // noticed.
    calc.m_CurrentReport.Set("a.KVZ", 1, 1, {"x"});
    calc.m_CachedReports[0].Set("b.KVZ", 1, 1, {"y"});
    calc.m_FoundReport.Set("c.KVZ", 1, 1, {"z"});
    define("#v", "1", 4);
    auto copy = calc.CopyContext();
    // The cast yields null if the copy is merely a base calculator. The pointer borrows from copy
    // and is valid as long as copy lives.
    auto* child = dynamic_cast<CCaculateChild*>(copy.get());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->m_nCurrentRow, 4);
    EXPECT_EQ(child->m_nCurrentColumn, 2);
    EXPECT_TRUE(child->m_VarTable == calc.m_VarTable);
    EXPECT_EQ(child->m_CurrentReport.Cell(0, 0), "x");
    EXPECT_EQ(child->m_CachedReports[0].Cell(0, 0), "y");
    EXPECT_EQ(child->m_FoundReport.Cell(0, 0), "z");
    EXPECT_EQ(child->GetSelectedDatabase(), nullptr);  // databases stay with their calculator
}

TEST(AccCalcCellRefs, ParseCellRefAndSplitRange) {
    struct Case {
        const char* text;
        int column;  // -1: fails with -200
        int row;
    };
    // Columns and rows count from zero. In "ab12" the letters give 1*26+2-1 = 27 and the digits
    // 12-1 = 11. Row 0, a third letter, a fourth digit and trailing characters are refused.
    const Case cases[] = {
        {"A1", 0, 0},     {"ab12", 27, 11}, {"Z999", 25, 998}, {"B0", -1, 0},  {"ABC1", -1, 0},
        {"A1234", -1, 0}, {"12", -1, 0},    {"A", -1, 0},      {"A1x", -1, 0}, {"", -1, 0},
    };
    for (const auto& c : cases) {
        // A new calculator per row keeps an error code of an earlier row from satisfying the check
        // below.
        CCaculateChild calc;
        CellRef cell;
        const bool ok = calc.ParseCellRef(c.text, cell);
        EXPECT_EQ(ok, c.column >= 0) << c.text;
        if (ok) {
            EXPECT_EQ(cell.column, c.column) << c.text;
            EXPECT_EQ(cell.row, c.row) << c.text;
        } else {
            EXPECT_EQ(calc.m_nError, CCaculateChild::kBadArea) << c.text;
        }
    }
    CCaculateChild calc;
    CellRef first, second;
    ASSERT_TRUE(calc.SplitRange("B2:D5", first, second));
    EXPECT_EQ(first.column, 1);
    EXPECT_EQ(second.row, 4);
    // A single cell stands for a range with equal ends, so second moves from D5 to C3, column 2.
    ASSERT_TRUE(calc.SplitRange("C3", first, second));
    EXPECT_EQ(second.column, 2);
    // A colon with nothing after it is an error, not a single cell.
    EXPECT_FALSE(calc.SplitRange("C3:", first, second));
}

TEST(AccCalcReportSlot, AddCellsSumsNumericCellsOfChosenFormats) {
    CReportFileSlot mine, theirs;
    mine.Set("sum.KVZ", 2, 3, {"1", "x", "", "", "5", "7"});
    theirs.Set("one.KVZ", 2, 3, {"20", "3", "4.5", "9", "abc", "1"});
    // Cells run row by row, and the format list matches them by position; -1 leaves the fourth
    // cell alone. With these last two arguments the other report comes in at a tenth: 1+20/10 = 3,
    // an empty cell plus 4.5/10 = 0.45, 7+1/10 = 7.1. A text on either side, "x" or "abc", leaves
    // the cell as it was.
    mine.AddCells(theirs, {0, 0, 0, -1, 0, 0}, 1, 2);
    EXPECT_EQ(mine.m_cells, (std::vector<std::string>{"3", "x", "0.45", "", "5", "7.1"}));

    CReportFileSlot empty;
    // An unusual year marks the slot, so finding it in mine shows that the other fields are taken
    // over too.
    empty.m_nYear = 1999;
    mine.AddCells(empty, {}, 0, 2);  // nothing to add: becomes a copy
    EXPECT_EQ(mine.m_bLoaded, 0);
    EXPECT_EQ(mine.m_nYear, 1999);
}

TEST(AccCalcReportSlot, CleanCellTextShowsTheFirstLayerOfKvzCells) {
    CReportFileSlot slot;
    // A hex escape runs on while hex digits follow. G, H and = end it here, but a letter from A to
    // F in their place would become part of the escape.
    const std::string cell = "\x1BG公司\x1BH利润\x01=a1+b2";
    slot.Set("r.kvz", 1, 1, {cell});
    // Each escape character goes together with the letter after it, and the text from \x01 on is
    // cut off.
    EXPECT_EQ(slot.CleanCellText(cell), "公司利润");
    slot.Set("r.WMX", 1, 1, {cell});
    // The slot's file name decides: under a WMX name the same text comes back untouched.
    EXPECT_EQ(slot.CleanCellText(cell), cell);
}
