// Project and unit entry lines, opening balances by project and unit, the conversion of sub-accounts
// and its undo, and the year carry-forward.
#include <QComboBox>
#include <QLineEdit>

#include "common/unit_of_work.h"
#include "core/code_moves.h"
#include "core/fixed_text.h"
#include "forms/acc_calc.h"
#include "projects/ck_convert.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"
#include "projects/ck_pm_codes.h"
#include "projects/ck_pm_rec.h"
#include "projects_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Writes subjects and ledger lines straight into the tables, so each test controls the state
// before a conversion or carry-forward and no rule of the program changes it on the way in.
struct CkPmTest : test::ProjectsTest {
    // The defaults give a subject without any mode; tests for projects or units pass the kinds and
    // the unit mark themselves.
    void Subject(const std::string& code, const std::string& op = "0", const std::string& k0 = "",
                 const std::string& k1 = "", const std::string& dw = "") {
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('" + code + "','科目" + code +
            "',1,'" + op + "','0','','0',1,0,'" + k0 + "','" + k1 + "','" + dw + "')");
    }
    // An empty cer makes the line an opening balance, any other text a voucher line. The amount
    // goes in without a sign and f gives the side, so checks use F*MY.
    void Line(const std::string& code, const std::string& cer, int f, double my,
              const std::string& mk = "4") {
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values('20060115','" + cer +
            "',1,'摘要','" + code + "'," + std::to_string(f) + "," + FixedText(my, 2) + ",0,'" + mk +
            "','01','101','0','0')");
    }
    double Sum(const std::string& sql) { return GetSqlDouble(&db, sql); }
};

TEST_F(CkPmTest, VoucherLinesAreSavedNumberedAndLoadedBack) {
    CCkPmRecArray lines(3);
    for (auto& line : lines) {
        line.T = "20060110", line.TT = "01", line.Cer = "J001", line.KNO = "1122", line.KNO0 = "101";
        line.F = 1, line.Mk = 0;
    }
    // The middle line gets no amount. It is left out when saving, so two of three lines are stored
    // and the numbers run 1 and 2 without a gap.
    lines[0].MY = 10;
    lines[2].MY = 5.5, lines[2].NU = 2, lines[2].F = -1;
    // The save runs inside a unit of work, and its result is the number of lines written.
    EXPECT_EQ(test::InUnitOfWork(db, [&] { return SavePmEntries(0, lines, &db); }), 2);
    CCkPmRecArray loaded;
    // Ends the test on a wrong count, because the checks below read the second element.
    ASSERT_EQ(LoadPmVoucher(loaded, "01", "J001", &db), 2);
    EXPECT_EQ(Rows("Select RN From PM Order By RN"), (Strings{"1", "2"}));
    EXPECT_DOUBLE_EQ(loaded[1].MY, 5.5);
    EXPECT_DOUBLE_EQ(loaded[1].NU, 2);
    EXPECT_EQ(loaded[1].F, -1);
    EXPECT_EQ(loaded[1].KNO0, "101");
    // Empty project and unit arguments add no term to the condition.
    EXPECT_EQ(BuildPmCondition("1122", "", "", "", false), "Where JC='0' And KNO='1122' And Mk='4'");
    std::string text;
    EXPECT_FALSE(ListUnmatchedCodes({"101", "102", "103"}, {"101", "10101", "103"}, text, true));
    // 102 is missing from the second list. 101 is in it but has 10101 below it, so it is reported
    // as well; 103 matches. Codes are written with a dash after the kind digit and a tab behind
    // each.
    EXPECT_EQ(text, "1-01\t1-02\t");
}

TEST_F(CkPmTest, OpeningsByProjectAndUnitSumToTheSubjectsOpening) {
    // 1122 is kept by kind 1, kind 2 and unit, so every opening has to name all three.
    Subject("1122", "a", "1", "2", "1");
    for (const char* code : {"101", "102", "201"})
        Sql(std::string("Insert Into PRG(KNO,Na,UN) Values('") + code + "','项目','')");
    Sql("Insert Into CKDW(KNO,Na,Path) Values('001','一部',''),('002','二部','')");
    struct Case {
        const char *first, *second, *unit;
        int f;
        double my;
    } const cases[] = {
        {"101", "201", "001", 1, 100}, {"102", "201", "001", -1, 30}, {"101", "201", "002", 1, 50}};
    for (const Case& c : cases) {
        CCkPmRec line;
        line.KNO = "1122", line.KNO0 = c.first, line.KNO1 = c.second, line.DW = c.unit, line.F = c.f,
        line.MY = c.my;
        // Each save also moves the subject's own opening in P0: 100 - 30 + 50 gives the 120
        // checked below.
        ASSERT_TRUE(line.SaveOpening(&db));
    }
    EXPECT_EQ(Rows("Select F||' '||MY From P0 Where KNO='1122' And CER=''"), Strings{"1 120.0"});
    // By first project (unit 001, second project 201), and by unit.
    std::vector<CCkKm> children;
    std::vector<double> amounts, quantities;
    bool withQuantity = true;
    // The sum covers the children of kind 1 for second project 201 and unit 001. That gives 100
    // for 101 and -30 for 102; the 50 belongs to unit 002 and stays out.
    EXPECT_EQ(CCkKm("1").SumOpeningBalances("1122", "201", "001", 0, &db, children, amounts, quantities,
                                            withQuantity),
              2);
    EXPECT_EQ(amounts, (std::vector<double>{100, -30}));
    std::vector<CCkDw> units;
    // The same entries seen by unit: for 101 with 201, unit 001 holds 100 and unit 002 holds 50.
    CCkDw::LoadOpeningByUnit("1122", "101", "201", &db, units, amounts);
    EXPECT_EQ(amounts, (std::vector<double>{100, 50}));
    // Zero removes the row and lowers the subject's opening; a wrong kind is refused.
    CCkPmRec zero;
    // MY is not set, so the amount is zero and the row of -30 is removed; the subject's opening
    // goes from 120 to 150.
    zero.KNO = "1122", zero.KNO0 = "102", zero.KNO1 = "201", zero.DW = "001", zero.F = 1;
    ASSERT_TRUE(zero.SaveOpening(&db));
    EXPECT_DOUBLE_EQ(Sum("Select MY From P0 Where KNO='1122' And CER=''"), 150);
    CCkPmRec wrong = zero;
    // 201 begins with 2 but stands in the first place, which belongs to kind 1; the message shows
    // both digits.
    wrong.KNO0 = "201", wrong.MY = 5;
    EXPECT_FALSE(wrong.SaveOpening(&db));
    EXPECT_EQ(prompt.lastText(), "2 != 1\n第1项目科目代码首位与核算方式不一致！");
}

TEST_F(CkPmTest, ConversionToProjectsAndItsUndoKeepTheLedgerTotals) {
    Subject("1122");
    Subject("1122-01");
    Subject("1122-02");
    // The signed sum is 80 + 20 - 7.5 + 3 = 95.5. J001 touches both sub-accounts on opposite
    // sides, which shows whether the conversion nets them.
    Line("1122-01", "", 1, 80);
    Line("1122-01", "J001", 1, 20);
    Line("1122-02", "J001", -1, 7.5);
    Line("1122-02", "J002", 1, 3);
    // Covers the subject and its sub-accounts together, so the query fits the state before and
    // after. Columns are joined by a bar, and the later checks cut off the part before it, the
    // signed sum.
    const auto totals = [&] {
        return Rows(
            "Select Sum(F*MY),Count(Distinct TT||CER||F) From P0 Where (KNO='1122' Or KNO Like '1122-*')");
    };
    const Strings before = totals();
    // A code typed in a window before the conversion names a sub-account that goes: its save refuses it.
    const code_moves::Step typed = code_moves::Latest(&db);
    ASSERT_TRUE(ConvertToProjects("1122", 3, &db));
    // An empty answer means the code has gone; no value, as for 1122 itself, means that nothing
    // happened to it.
    EXPECT_EQ(code_moves::Since(&db, typed).Follow(code_refs::CodeKind::account, "1122-02", typed), "");
    EXPECT_EQ(code_moves::Since(&db, typed).Follow(code_refs::CodeKind::account, "1122", typed),
              std::nullopt);
    // Each sub-account becomes a subject of kind 3 with the same segment: 1122-01 gives 301 and
    // 1122-02 gives 302.
    EXPECT_EQ(Rows("Select KNO From PRG Order By KNO"), (Strings{"301", "302"}));
    EXPECT_EQ(Rows("Select KNO||' '||OP||' '||K0 From Subt Where (KNO='1122' Or KNO Like '1122-*')"),
              Strings{"1122 a 3"});
    EXPECT_EQ(Rows("Select Distinct KNO||' '||KNO0 From PM Order By 1"), (Strings{"1122 301", "1122 302"}));
    EXPECT_EQ(Rows("Select Sum(F*MY) From P0 Where KNO='1122'"),
              Strings{before[0].substr(0, before[0].find('|'))});
    // All lines now stand on 1122, but the two sides of J001 stay separate as 20 and 7.5; netting
    // them to 12.5 would change the turnover on both sides.
    EXPECT_EQ(Rows("Select CER||' '||F||' '||MY From P0 Where KNO='1122' Order By CER,F"),
              (Strings{" 1 80.0", "J001 -1 7.5", "J001 1 20.0", "J002 1 3.0"}));

    // The place tells which part of the mode is to be turned back into sub-accounts, here the
    // first project.
    ASSERT_TRUE(UndoConversion("1122", CkPlace::First, &db));
    // The sub-accounts come back with their numbers written without leading zeros, 1122-1 where
    // 1122-01 stood before, so a test must not expect the old codes.
    EXPECT_EQ(Rows("Select KNO||' '||OP From Subt Where (KNO='1122' Or KNO Like '1122-*') Order By KNO"),
              (Strings{"1122 0", "1122-1 0", "1122-2 0"}));
    EXPECT_EQ(Rows("Select Count(*) From PM"), Strings{"0"});
    EXPECT_EQ(Rows("Select Sum(F*MY) From P0 Where (KNO='1122' Or KNO Like '1122-*')"),
              Strings{before[0].substr(0, before[0].find('|'))});
}

TEST_F(CkPmTest, ConversionToUnitsAndItsUndoKeepTheLedgerTotals) {
    Subject("1122");
    Subject("1122-1");
    Subject("1122-2");
    Line("1122-1", "", 1, 12);
    Line("1122-2", "J001", -1, 4);
    // A unit that exists already and must survive the conversion; its code 003 does not collide
    // with the new ones.
    Sql("Insert Into CKDW(KNO,Na,Path) Values('003','三部','')");
    const code_moves::Step typed = code_moves::Latest(&db);
    ASSERT_TRUE(ConvertToUnits("1122", &db));
    EXPECT_EQ(code_moves::Since(&db, typed).Follow(code_refs::CodeKind::account, "1122-1", typed), "");
    // The sub-account number is padded to three digits, 1122-1 to 001, and the unit takes over the
    // sub-account's name.
    EXPECT_EQ(Rows("Select KNO||' '||NA From CKDW Order By KNO"),
              (Strings{"001 科目1122-1", "002 科目1122-2", "003 三部"}));
    // The signed amounts move with their unit, the opening of 12 as well as the voucher line of
    // -4.
    EXPECT_EQ(Rows("Select DW||' '||(F*MY) From PM Where KNO='1122' Order By DW"),
              (Strings{"001 12.0", "002 -4.0"}));
    EXPECT_EQ(Rows("Select OP||DW From Subt Where KNO='1122'"), Strings{"a1"});
    ASSERT_TRUE(UndoConversion("1122", CkPlace::Unit, &db));
    // Every unit gets its sub-account, those without entries too.
    EXPECT_EQ(Rows("Select KNO From Subt Where KNO Like '1122-*' Order By KNO"),
              (Strings{"1122-1", "1122-2", "1122-3"}));
    // The first text has two blanks in a row because the opening's CER between them is empty.
    EXPECT_EQ(Rows("Select KNO||' '||CER||' '||(F*MY) From P0 Order By KNO"),
              (Strings{"1122-1  12.0", "1122-2 J001 -4.0"}));
}

TEST_F(CkPmTest, RefusedConversionsChangeNothing) {
    Subject("1122");
    Subject("1122-10");
    Line("1122-10", "J001", 1, 5);
    // Index 3 * 6 is the first level of kind 3. With a length of 1 it cannot hold the sub-account
    // number 10, so the conversion has to stop.
    StoreParam(3 * 6, 1);
    EXPECT_FALSE(ConvertToProjects("1122", 3, &db));
    EXPECT_EQ(prompt.lastText(), "根据会计科目1122-10的要求，第3项目的第1级的级长过小，请增加级长后再转换！");
    // This parameter is the length of the unit codes; one digit is again too short for 10.
    StoreParam(101, 1);
    EXPECT_FALSE(ConvertToUnits("1122", &db));
    EXPECT_EQ(prompt.lastText(), "由于单位码长太小，会计科目1122-10无法单位化！");
    // Both subjects are still there and no project was created, so the checks must come before the
    // first write.
    EXPECT_EQ(Rows("Select Count(*) From Subt"), Strings{"2"});
    EXPECT_EQ(Rows("Select Count(*) From PRG"), Strings{"0"});
}

TEST_F(CkPmTest, TheYearCarryBringsProjectsUnitsAndOpeningsPerCombination) {
    Subject("1122", "a", "1", "", "1");
    Sql("Insert Into PRG(KNO,Na,UN) Values('101','甲',''),('102','乙','')");
    Sql("Insert Into CKDW(KNO,Na,Path) Values('001','一部','')");
    // Adds one entry for 1122 in unit 001; only the first project, JC, side and amount vary, as
    // these decide how the balances are grouped.
    const auto pm = [&](const char* first, const char* jc, int f, double my) {
        Sql(std::string(
                "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values('20060110','J001',1,"
                "'1122','") +
            first + "','','001'," + std::to_string(f) + "," + FixedText(my, 2) + ",0,'4','01','" + jc + "')");
    };
    // For 101 the balance is 100 - 40 = 60. For 102 it is 25 - 25 = 0 under JC 0 and 9 under JC 1,
    // so one of its two groups must leave no opening.
    pm("101", "0", 1, 100);
    pm("101", "0", -1, 40);
    pm("102", "0", 1, 25);
    pm("102", "1", 1, 9);
    pm("102", "0", -1, 25);

    test::AccountSet next(app, 2007);
    CDaoDatabase& newDb = next.db();
    // The new year's file needs 1122 with the same mode, otherwise it would have no place for a
    // breakdown by project and unit.
    newDb.execute(
        "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
        "Values('1122','科目',1,'a','0','','0',1,0,'1','','1')",
        platform::dbFailOnError);
    type.CopyFromYear(0, 0, &db, &newDb, nullptr);
    // The entry templates alone carry no balance; the accounts' balances carry their breakdown.
    type.CopyFromYear(0, 3, &db, &newDb, nullptr);
    EXPECT_EQ(GetSqlLong(&newDb, "Select Count(*) From PM"), 0);
    type.CopyFromYear(0, 4, &db, &newDb, nullptr);
    platform::Statement rows(newDb, "Select KNO0||' '||JC||' '||F||' '||MY From PM Where CER='' Order By 1");
    Strings openings;
    while (rows.step())
        openings.push_back(rows.text(0));
    // JC stays part of the grouping: 102 keeps its 9 under JC 1, and its zero balance writes no
    // row.
    EXPECT_EQ(openings, (Strings{"101 0 1 60.0", "102 1 1 9.0"}));
    // Two projects and one unit have been carried over, three rows in all.
    EXPECT_EQ(
        GetSqlLong(&newDb, "Select Count(*) From PRG") + GetSqlLong(&newDb, "Select Count(*) From CKDW"), 3);
    // The subject's opening takes up only the 60 under JC 0; the 9 under JC 1 is not added to it.
    EXPECT_DOUBLE_EQ(GetSqlDouble(&newDb, "Select Sum(F*MY) From P0 Where KNO='1122' And CER=''"), 60);
}

}  // namespace

namespace {

TEST_F(CkPmTest, ASubtreePastedIntoItsOwnParentGetsNewCodesAndCopiedNames) {
    Sql("Insert Into PRG(KNO,Na,UN) Values('101','工程',''),('10101','一期',''),('102','厂房','')");
    std::string code;
    // The arguments are the target file, source file, target parent and source code; the last one
    // receives the new top code. 101 is taken, so the copy goes behind 102 as 103.
    ASSERT_TRUE(CCkKm::CopySubtree(&db, &db, "1", "101", &code));
    EXPECT_EQ(code, "103");
    // Only the top of the copy gets the prefix. The child keeps its name and its segment, so 10101
    // becomes 10301.
    EXPECT_EQ(Rows("Select KNO||' '||NA From PRG Where KNO Like '103*' Order By KNO"),
              (Strings{"103 复件：工程", "10301 一期"}));
    // Into another file the codes stay, rewritten to the target's level lengths: those it stores.
    test::AccountSet other(app, 2007);
    other.db().execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150,6,'','3')",
                       platform::dbFailOnError);
    StoreParam(6, 3);
    ASSERT_TRUE(CCkKm::CopySubtree(&other.db(), &db, "1", "101", &code));
    // The first segment is widened to three digits, 101 to 1001, and the second stays at two, so
    // the child arrives as 100101.
    EXPECT_EQ(code, "1001");
    EXPECT_EQ(GetSqlText(&other.db(), "Select NA From PRG Where KNO='100101'"), "一期");
}

}  // namespace

namespace {

TEST_F(CkPmTest, ATemplateLineBecomesOneLinePerSubjectAndCombination) {
    Subject("1001");
    Subject("1122", "a", "1", "", "1");
    // 1123 is named in the first case's pattern but must not show up among its subjects.
    Subject("1123", "G");
    Sql("Insert Into PRG(KNO,Na,UN) "
        "Values('101','甲',''),('10101','甲一',''),('10102','甲二',''),('102','乙','')");
    Sql("Insert Into CKDW(KNO,Na,Path) Values('001','一部',''),('002','二部','')");
    // Both rows carry the same combination and differ in CER and MK; the posted case expects that
    // combination once.
    Sql("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values"
        "('20060110','J001',1,'1122','10102','','002',1,5,0,'4','01','0'),"
        "('20060110','J002',1,'1122','10102','','002',1,5,0,'0','01','0')");
    Line("1122", "J001", 1, 5);
    CZwTemplateLine line;
    line.m_strSummary = "摘要";
    // The four patterns are for the subject, first project, second project and unit; a semicolon
    // separates several subjects. A combination is written in the same order with backslashes, so
    // an empty second project leaves two in a row. The first case has the leaves 10101, 10102 and
    // 102 times two units, six lines; the group 101 is not one of them. In the second case 101
    // stands for the leaves below it.
    struct Case {
        const char* name;
        std::string patterns[4];
        bool posted;
        Strings subjects, combinations;
    } const cases[] = {
        {"from the master data, leaves only, unit innermost",
         {"1001;1122;1123", "", "", ""},
         false,
         {"1001", "1122"},
         {"1122\\10101\\\\001", "1122\\10101\\\\002", "1122\\10102\\\\001", "1122\\10102\\\\002",
          "1122\\102\\\\001", "1122\\102\\\\002"}},
        {"a place pattern narrows",
         {"1122", "101", "", "002"},
         false,
         {"1122"},
         {"1122\\10101\\\\002", "1122\\10102\\\\002"}},
        {"from posted entries", {"1122", "", "", ""}, true, {"1122"}, {"1122\\10102\\\\002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CZwTemplateLine> subjects, combinations;
        std::vector<CkPmRange> ranges;
        CCaculateChild calc;
        // The result is the number of subjects, not of combinations.
        EXPECT_EQ(ListPmCodes(subjects, combinations, ranges, c.patterns, line, c.posted, calc, &db),
                  static_cast<int>(c.subjects.size()));
        Strings got;
        for (const auto& s : subjects)
            got.push_back(s.m_strAccount);
        EXPECT_EQ(got, c.subjects);
        got.clear();
        for (const auto& s : combinations)
            got.push_back(s.m_strAccount);
        EXPECT_EQ(got, c.combinations);
        ASSERT_EQ(ranges.size(), subjects.size());
        // There is one range for each subject. 1122 comes last and is the only one with
        // combinations, so its count has to equal their whole number.
        EXPECT_EQ(ranges.back().count, static_cast<int>(c.combinations.size()));
    }
}

}  // namespace
