// The project and unit detail table: the project calculator's functions on a small set of groups, the
// table's leaf rows adding up to the ledger's own balances, its grouped statement over PM, dialog 960's
// checks, and the table opened from the ledger's template list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <functional>

#include "core/number_text.h"
#include "forms/acc_calc.h"
#include "forms/kw_template_list.h"
#include "platform/database.h"
#include "projects/ck_calc.h"
#include "projects/ck_rpt_cond_dlg.h"
#include "projects/ck_rpt_data.h"
#include "projects/ck_rpt_doc.h"
#include "projects/ck_rpt_view.h"
#include "projects_fixture.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// ---- The calculator over hand-made groups.

struct Group {
    // One group as a row, the way it reads best in a test table: the subject code, the codes at
    // the two project places, the unit and the flag that the digit in y2 is compared with.
    const char *kno, *kno0, *kno1, *dw, *bz;
    std::array<double, 10> sums;
};

// The calculator reads groups by column, so this turns the rows round: group g ends up at index g
// of every text and sum vector. The vectors must stay equally long, which holds because each group
// appends one entry to each of them.
CkPmGroups MakeGroups(std::initializer_list<Group> list) {
    CkPmGroups groups;
    for (const Group& g : list) {
        // The position in this array is the column index in CkPmGroups::texts, so the two orders
        // have to agree. If kTextCount grows, this array must grow with it, or the loop below
        // reads past its end.
        const char* texts[] = {g.kno, g.kno0, g.kno1, g.dw, g.bz};
        for (std::size_t t = 0; t < CkPmGroups::kTextCount; ++t)
            groups.texts[t].emplace_back(texts[t]);
        for (std::size_t s = 0; s < CkPmGroups::kSumCount; ++s)
            groups.sums[s].push_back(g.sums[s]);
    }
    return groups;
}

TEST(CkCaculate, SumsRowCodesAndRefusals) {
    // Sums: balance, month debit/credit, year debit/credit; then the same for quantities.
    const CkPmGroups groups = MakeGroups({
        {"5501", "0101", "1101", "001", "2", {100, 10, 30, 40, 60, 7, 0, 0, 0, 0}},
        {"5501-01", "0102", "1102", "002", "3", {-50, 0, 5, 0, 20, 3, 0, 0, 0, 0}},
        {"5502", "0101", "", "001", "1", {1000, 0, 200, 0, 300, 0, 0, 0, 0, 0}},
        {"5601", "0201", "", "", "", {9, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    });
    CCkRptConditions conditions;
    // The row keys are matched to these elements by position: with place 1 and then the unit, keys
    // {"01", "001"} limit the first project to codes starting with 01 and the unit to 001.
    conditions.elements = {kCkPlace1, kCkUnit, kCkNone};
    conditions.moneyUnit = 0;
    // Subject codes match by prefix: y(5501) takes 5501 and 5501-01, 100 - 50 = 50, and Y adds
    // their quantities, 7 + 3 = 10. A digit after the name keeps the groups with that flag, so
    // y2(5501) is 100 alone. A second argument of 1 switches from the month to the year: fd(55*)
    // is 30 + 5 + 200 = 235, fd(55*,1) is 60 + 20 + 300 = 380. ydc(5501) is the opening balance
    // seen from the credit side: -(50 - 10 + 35) = -75.
    struct Case {
        // Codes of the row being calculated; they narrow the groups on top of what the formula
        // names. With {"0101"}, y(5501) loses the group under 0102 and gives 100 instead of 50.
        // Empty keys narrow nothing.
        CkRowKeys keys;
        // A backslash separates subject, first project, second project and unit, and an empty part
        // does not filter. In C++ each one is written twice, so y(55*\\\001) names just the unit:
        // 100 + 1000 = 1100. A fifth part or a third argument is refused. A semicolon adds
        // subjects: 50 + 1000 = 1050.
        const char* formula;
        bool ok;
        const char* result;
    } const cases[] = {
        {{}, "y(5501)", true, "50"},
        {{}, "Y(5501)", true, "10"},  // quantities
        {{}, "y2(5501)", true, "100"},
        {{}, "y2(5601)", true, "9"},  // no flag: always counted
        {{}, "fd(55*,1)", true, "380"},
        {{}, "fd(55*)", true, "235"},
        {{}, "fj(5501,1)", true, "40"},
        {{}, "ydc(5501)", true, "-75"},
        {{}, "nd(5502,1)", true, "300"},
        {{}, "y(5501;5502)", true, "1050"},
        {{}, "y(5501\\0101)", true, "100"},
        {{}, "y(5501\\01\\1102)", true, "-50"},
        {{}, "y(55*\\\\\\001)", true, "1100"},
        {{"0101"}, "y(5501)", true, "100"},
        {{"01", "001"}, "y(55*)", true, "1100"},
        {{"0301"}, "y(55*)", true, ""},  // nothing: an empty amount
        {{"0101", "001"}, "prg(3)", true, "001"},
        {{"0101", "001"}, "prg(1)", true, "0101"},
        {{"0101", "001"}, "prg(0)", true, ""},
        {{"0101"}, "prg(3)", true, ""},
        {{}, "prg(4)", false, ""},
        {{}, "y(1\\2\\3\\4\\5)", false, ""},
        {{}, "y(5501,1,2)", false, ""},
        {{}, "tj(5501)", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // A new calculator for each case, so that neither keys nor an error from the previous
        // formula can influence the next.
        CCkCaculate calc;
        calc.m_pGroups = &groups;
        calc.m_pConditions = &conditions;
        calc.m_Keys = c.keys;
        std::string value;
        int type = 0;
        ASSERT_EQ(calc.Calculate(c.formula, value, type), c.ok);
        // The value is compared for accepted formulas alone; what a refused one leaves in it is
        // not part of the test.
        if (c.ok) {
            EXPECT_EQ(value, c.result);
        }
    }
    // This calculator is given neither groups nor conditions: an unknown function name is refused
    // before either is needed, and GetError then tells why.
    CCkCaculate calc;
    std::string value;
    int type = 0;
    EXPECT_FALSE(calc.Calculate("tj(5501)", value, type));
    int code = 0, position = 0;
    std::string message;
    calc.GetError(code, message, position);
    EXPECT_EQ(message, "函数名出错！");
}

TEST(CkCaculate, AmountsFollowTheMoneyUnit) {
    // The unit is a code, not a divisor. 0 keeps two decimals and 1 rounds to whole numbers; 3
    // divides by 1000, so -4567 becomes -4.567 and then -5; 4 divides by 10000, so 12345.67
    // becomes 1. An amount that rounds to zero gives an empty text: 0.004 under code 0, 0.4 under
    // code 1.
    struct Case {
        double value;
        int unit;
        const char* text;
    } const cases[] = {
        {12345.67, 4, "1"},     {12345.67, 0, "12345.67"},
        {12345.67, 1, "12346"}, {-4567, 3, "-5"},
        {0.004, 0, ""},         {0.4, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CkFormatAmount(c.value, c.unit), c.text) << c.value << " " << c.unit;
}

// ---- The table over an account set.

// Subject 5101 kept by project kind 0 and unit. Projects 001 (甲, with 00101 and 00102) and 002 (乙),
// 003 (丙) without postings; units 001 and 002. Each PM line has its P0 line.
struct CkRptTable : test::ProjectsTest {
    // With own, reviewed entries up to month 03 the lines come to 100 + 50 - 30 = 120, the total
    // most tests below expect. The other three lines each break one condition, and their amounts
    // differ so that a wrong total shows which line slipped in: 7, 1000 or 500.
    void SetUp() override {
        ProjectsTest::SetUp();
        Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('5101','材料',1,'a','0','','0',1,0,'0','','1')");
        Sql("Insert Into PRG(KNO,Na,UN) Values('001','甲',''),('00101','甲一',''),('00102','甲二',''),"
            "('002','乙',''),('003','丙','')");
        Sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂','')");
        Line("", "01", "00101", "001", 1, 100);
        Line("0001", "02", "00102", "002", 1, 50);
        Line("0002", "03", "002", "001", -1, 30);
        Line("0003", "03", "00101", "001", 1, 7, "0");         // not reviewed
        Line("0004", "04", "00101", "001", 1, 1000);           // after the report month
        Line("0005", "03", "00102", "002", 1, 500, "4", "1");  // reported in by a unit
    }
    // Posts one line for subject 5101. The amount is stored without a sign and f gives the side,
    // so f = -1 with 30 lowers a balance by 30. The month goes into both the date and TT, and the
    // second project stays empty.
    void Line(const std::string& cer, const std::string& month, const std::string& project,
              const std::string& unit, int f, double amount, const std::string& mk = "4",
              const std::string& jc = "0") {
        db.execute(
            "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) "
            "Values(?,?,1,'5101',?,'',?,?,?,0,?,?,?)",
            {platform::SqlValue("2006" + month + "01"), platform::SqlValue(cer), platform::SqlValue(project),
             platform::SqlValue(unit), platform::SqlValue(static_cast<std::int64_t>(f)),
             platform::SqlValue(amount), platform::SqlValue(mk), platform::SqlValue(month),
             platform::SqlValue(jc)});
        // Lines reported in by a unit get no P0 counterpart, so they stay out of the side that
        // holds the ledger's own entries.
        if (jc != "0") return;
        db.execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) Values(?,?,1,'','5101',?,?,0,?,?,'')",
                   {platform::SqlValue("2006" + month + "01"), platform::SqlValue(cer),
                    platform::SqlValue(static_cast<std::int64_t>(f)), platform::SqlValue(amount),
                    platform::SqlValue(mk), platform::SqlValue(month)});
    }
    // A table of the conditions, with its form made afresh.
    std::unique_ptr<CCkRptDoc> Open(const CCkRptConditions& conditions) {
        // A form stored by an earlier opening would otherwise be picked up again with the columns
        // of that earlier layout.
        CFormDef::DeleteForm(261, 0, &db);
        return Reopen(conditions);
    }
    // The same over the form as it is stored.
    std::unique_ptr<CCkRptDoc> Reopen(const CCkRptConditions& conditions) {
        // The order counts: the key comes before AttachForm, which looks for the form under it,
        // and the conditions come before InitDocument and LoadData, since columns and rows both
        // depend on the layout they hold.
        auto doc = std::make_unique<CCkRptDoc>();
        doc->SetFormKey(1, 261, 0, "项目、单位明细表", 1);
        doc->AttachForm();
        doc->m_Cond = conditions;
        doc->InitDocument();
        doc->LoadData();
        return doc;
    }
    // Starts from the program's defaults and replaces what the tests vary. A kind of -1 means no
    // kind is set, so here the first project is of kind 0, as subject 5101 keeps it, and the
    // second is left open.
    static CCkRptConditions Layout(std::array<int, 3> elements, const std::string& month) {
        CCkRptConditions c = CCkRptConditions::Defaults(3);
        c.month = month;
        c.elements = elements;
        c.kinds = {0, -1};
        return c;
    }
    // Name and amount of every row.
    static Strings Shown(const CCkRptDoc& doc) {
        // FindDisplayColumn gives a negative number for a column the layout lacks, so these casts
        // rely on the name and amount columns being present.
        const auto name = static_cast<std::size_t>(doc.FindDisplayColumn(CCkRptDoc::kNameColumn));
        const auto amount = static_cast<std::size_t>(doc.FindDisplayColumn(0));
        Strings out;
        for (const CKwDoc::Row& row : doc.m_Rows)
            out.push_back(row[name] + "|" + row[amount]);
        return out;
    }
    // The sum of the rows without rows below them, as the page totals add them.
    static double LeafTotal(const CCkRptDoc& doc) {
        const auto amount = static_cast<std::size_t>(doc.FindDisplayColumn(0));
        double total = 0;
        // Works because a row is directly followed by the rows below it: if the next row is not
        // below this one, this one is a leaf. For 甲 150, 甲一 100, 甲二 50, 乙 -30 the first is skipped
        // and the rest give 120; adding all four would count 甲 twice and give 270.
        for (std::size_t r = 0; r < doc.m_Rows.size(); ++r)
            if (r + 1 == doc.m_Rows.size() || !doc.IsBelow(doc.m_Rows[r], doc.m_Rows[r + 1]))
                total += TextToDouble(doc.m_Rows[r][amount]);
        return total;
    }
    // Asks the ledger's own calculator, independently of the table. It uses EXPECT because gtest's
    // ASSERT macros cannot be used in a function that returns a value; a failed formula is
    // reported and 0 comes back.
    double Ledger(const std::string& formula) {
        CCaculateChild calc;
        calc.m_VarTable.SetDefaults();
        double value = 0;
        EXPECT_TRUE(calc.CalculateNumber(formula, value)) << formula;
        return value;
    }
};

TEST_F(CkRptTable, LeafRowsAddUpToTheLedgersBalanceByProjectAndByUnit) {
    // Both sides are computed, so no totals are written here. By the seeded lines they are 150 for
    // month 02, 120 for 03 and 1120 for 04, whichever way projects and units are arranged.
    struct Case {
        std::array<int, 3> elements;
        const char* month;
        const char* ledger;
    } const cases[] = {
        {{kCkPlace1, kCkNone, kCkNone}, "03", "yjm(5101,3)"},
        {{kCkUnit, kCkNone, kCkNone}, "03", "yjm(5101,3)"},
        {{kCkPlace1, kCkUnit, kCkNone}, "02", "yjm(5101,2)"},
        {{kCkUnit, kCkPlace1, kCkNone}, "04", "yjm(5101,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ledger);
        const auto doc = Open(Layout(c.elements, c.month));
        EXPECT_DOUBLE_EQ(LeafTotal(*doc), Ledger(c.ledger));
    }
}

TEST_F(CkRptTable, RowsNestProjectsAndUnitsAndDropEmptyOnes) {
    const auto byProject = Open(Layout({kCkPlace1, kCkNone, kCkNone}, "03"));
    // 丙 has no postings; 甲 repeats the sum of its lower projects.
    EXPECT_EQ(Shown(*byProject), (Strings{"甲|150", "  甲一|100", "  甲二|50", "乙|-30"}));
    // With units inside projects, a unit row hangs under the project that was posted to: 甲 itself
    // has no lines, so its children are its lower projects and no unit follows it directly.
    const auto nested = Open(Layout({kCkPlace1, kCkUnit, kCkNone}, "03"));
    EXPECT_EQ(Shown(*nested), (Strings{"甲|150", "  甲一|100", "    一分厂|100", "  甲二|50", "    二分厂|50",
                                       "乙|-30", "  一分厂|-30"}));
    // The level column of place 1 holds the row's own segment, the hidden cells its keys.
    const auto level2 = static_cast<std::size_t>(nested->FindDisplayColumn(2));
    const auto unit = static_cast<std::size_t>(nested->FindDisplayColumn(CCkRptDoc::kUnitColumn));
    // The row's project is 00101. The second level column shows 01, the part that this level adds
    // to 001, while RowKeys returns the full code.
    EXPECT_EQ(nested->m_Rows[1][level2], "01");
    EXPECT_EQ(nested->m_Rows[2][unit], "001");
    // Keys come in the order of the layout, place 1 and then the unit, with an empty text for the
    // unused third element.
    EXPECT_EQ(nested->RowKeys(nested->m_Rows[2]), (CkRowKeys{"00101", "001", ""}));
    // An amount of zero leaves the row out when its element suppresses empty rows.
    Line("0006", "03", "002", "001", 1, 30);
    // The new line brings 乙 to -30 + 30 = 0. It has postings, unlike 丙, but its row disappears all
    // the same.
    const auto balanced = Open(Layout({kCkPlace1, kCkNone, kCkNone}, "03"));
    EXPECT_EQ(Shown(*balanced), (Strings{"甲|150", "  甲一|100", "  甲二|50"}));
}

TEST_F(CkRptTable, TheRangeAndTheReviewDecideWhichLinesCount) {
    // The flags switch parts of the seeded lines on: own entries give 120, the line reported in
    // gives 500, both together 620, and the unreviewed voucher adds its 7 to reach 127.
    struct Case {
        const char* name;
        int own, reported, unreviewed;
        double total;
    } const cases[] = {
        {"own entries", 1, 0, 0, 120},
        {"reported in", 0, 1, 0, 500},
        {"both", 1, 1, 0, 620},
        {"with unreviewed vouchers", 1, 0, 1, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCkRptConditions conditions = Layout({kCkUnit, kCkNone, kCkNone}, "03");
        conditions.ownEntries = c.own;
        conditions.reportedIn = c.reported;
        conditions.unreviewed = c.unreviewed;
        EXPECT_DOUBLE_EQ(LeafTotal(*Open(conditions)), c.total);
    }
    // A quote in a stored condition is a value like any other.
    CCkRptConditions quoted = Layout({kCkUnit, kCkNone, kCkNone}, "03");
    // If these texts were pasted into the statement, the quote would end the literal early and the
    // database would throw. Bound as values they simply match no line, so the total is 0.
    quoted.unit = "0'1";
    quoted.subject = "5101'";
    EXPECT_NO_THROW(EXPECT_EQ(LeafTotal(*Open(quoted)), 0));
}

TEST_F(CkRptTable, PlacesOutsideTheLayoutLimitNothingAndANewLayoutGetsItsColumns) {
    // The first opening's kinds 0 and 1: lines without a second project still count.
    CCkRptConditions conditions = CCkRptConditions::Defaults(3);
    // Opens with the default kinds, where the second place has a kind although neither layout uses
    // that place; if it still filtered, the total would fall to 0, as no line has a second
    // project. The unit layout runs last on purpose, since its stored form is what the reopenings
    // below start from.
    for (const std::array<int, 3> elements :
         {std::array<int, 3>{kCkPlace1, kCkNone, kCkNone}, std::array<int, 3>{kCkUnit, kCkNone, kCkNone}}) {
        conditions.elements = elements;
        EXPECT_DOUBLE_EQ(LeafTotal(*Open(conditions)), 120) << elements[0];
    }
    // The form stored for the unit layout, opened with projects then units, shows that layout's
    // columns each time and keeps its amount column.
    const auto byProject = Reopen(Layout({kCkPlace1, kCkNone, kCkNone}, "03"));
    EXPECT_GE(byProject->FindDisplayColumn(CCkRptDoc::kLevelColumn), 0);
    EXPECT_LT(byProject->FindDisplayColumn(CCkRptDoc::kUnitColumn), 0);
    EXPECT_DOUBLE_EQ(LeafTotal(*byProject), 120);
    const auto byUnit = Reopen(Layout({kCkUnit, kCkNone, kCkNone}, "03"));
    EXPECT_LT(byUnit->FindDisplayColumn(CCkRptDoc::kLevelColumn), 0);
    EXPECT_GE(byUnit->FindDisplayColumn(CCkRptDoc::kUnitColumn), 0);
    // Unit 001 has 100 - 30 = 70 and unit 002 has 50.
    EXPECT_EQ(Shown(*byUnit), (Strings{"一分厂|70", "二分厂|50"}));
}

// A table without rows says why: nothing posted up to the month (unreviewed vouchers left out), or a
// row arrangement by a place the subject is not kept by.
TEST_F(CkRptTable, AnEmptyTableSaysWhy) {
    // January holds a single line, for unit 001, so limiting the table to unit 002 leaves nothing
    // to show.
    CCkRptConditions unit002 = Layout({kCkUnit, kCkNone, kCkNone}, "01");
    unit002.unit = "002";
    EXPECT_TRUE(Open(unit002)->m_Rows.empty());
    EXPECT_EQ(prompt.lastText(),
              "报告期01月及以前没有符合条件的项目、单位核算记录。未复核的凭证不计入，可在“更多..."
              "”中选“包含未核凭证”。");
    // Clears the message of the first opening; otherwise the check that a filled table stays
    // silent would find it.
    prompt.clear();
    EXPECT_FALSE(Open(Layout({kCkUnit, kCkNone, kCkNone}, "03"))->m_Rows.empty());
    EXPECT_TRUE(prompt.texts().empty());
    // The subject is kept by first project and unit, and its lines have an empty second project.
    // The message therefore has to name the arrangement that would work, not the month.
    CCkRptConditions byPlace2 = Layout({kCkPlace2, kCkNone, kCkNone}, "03");
    byPlace2.kinds = {0, 1};
    EXPECT_TRUE(Open(byPlace2)->m_Rows.empty());
    EXPECT_EQ(prompt.lastText(),
              "所选科目按第1项目×单位核算，按第2项目排列没有数据：请在“更多...”中把行排列改为第1项目×单位。");
}

TEST_F(CkRptTable, OneGroupedStatementReadsPmOnce) {
    // Subject, unit and project code are all filled in, so that the statement carries each of
    // these filters when its plan is examined.
    CCkRptConditions conditions = Layout({kCkPlace1, kCkUnit, kCkNone}, "03");
    conditions.subject = "5101";
    conditions.unit = "00";
    conditions.code[0] = "001";
    const CkPmGroupQuery query = BuildCkPmGroupQuery(conditions);
    EXPECT_EQ(query.sql.find("'5101"), std::string::npos);  // values are bound
    platform::Statement plan(db, "EXPLAIN QUERY PLAN " + query.sql);
    // SQLite numbers its parameters from 1, the vector from 0. The values must be bound in the
    // order in which the builder listed them.
    for (std::size_t i = 0; i < query.values.size(); ++i)
        plan.bind(static_cast<int>(i + 1), std::string_view(query.values[i]));
    Strings steps;
    // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step, such as a scan or
    // search with its table name.
    while (plan.step())
        steps.push_back(plan.text(3));
    const auto readsPm =
        std::ranges::count_if(steps, [](const std::string& s) { return s.find(" PM") != std::string::npos; });
    EXPECT_EQ(readsPm, 1) << ::testing::PrintToString(steps);
    // A correlated subquery would be run again for the rows of the outer query, so its cost would
    // grow with the table even if the plan names PM once.
    for (const std::string& step : steps)
        EXPECT_EQ(step.find("CORRELATED"), std::string::npos) << step;
}

// ---- Dialog 960.

struct CkDetailCondDlgTest : test::ProjectsTest {
    test::TestDialogHost host;

    // The conditions are set before show, so the dialog opens with report month 3 and the default
    // layout in its boxes.
    std::unique_ptr<CCkDetailCondDlg> Dialog() {
        auto dialog = std::make_unique<CCkDetailCondDlg>(&db);
        dialog->m_Cond = CCkRptConditions::Defaults(3);
        dialog->show();
        return dialog;
    }
    template <class T>
    static T* Control(CCkDetailCondDlg& dialog, int id) {
        return dialog.control<T>(id);
    }
    // Acts like a user's choice. Qt emits activated for user actions and not for setCurrentIndex,
    // so without the explicit emit the handlers tied to that signal would not run.
    static void Choose(CCkDetailCondDlg& dialog, int id, int index) {
        QComboBox* box = dialog.control<QComboBox>(id);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
};

TEST_F(CkDetailCondDlgTest, OkRefusesWhatTheTableCannotLayOut) {
    // Each refused case has one thing wrong, so the message can be traced to one check. Index -1
    // is a combo box with nothing selected. In the last case the first row is left at none: {0, 3,
    // 1} closes the gap and is stored as unit, then place 1.
    struct Case {
        const char* name;
        std::array<int, 3> rows;  // combo index: 0 none, element + 1
        int level1, level2, month, money;
        const char* message;
        std::array<int, 3> stored;
    } const cases[] = {
        {"no row element", {0, 0, 0}, 1, 1, 2, 1, "未选择行输出要素!", {}},
        {"the unit twice", {3, 1, 3}, 1, 1, 2, 1, "行输出要素重复使用!", {}},
        {"place 1 without a level", {1, 0, 0}, -1, 1, 2, 1, "第1项目未选择输出级次!", {}},
        {"place 2 without a level", {3, 2, 0}, 1, -1, 2, 1, "第2项目未选择输出级次!", {}},
        {"no month", {1, 0, 0}, 1, 1, -1, 1, "未选择报告期!", {}},
        {"no money unit", {1, 0, 0}, 1, 1, 2, -1, "未选择金额单位!", {}},
        {"packed to the front", {0, 3, 1}, 1, 1, 2, 1, "", {kCkUnit, kCkPlace1, kCkNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        auto dialog = Dialog();
        // The layout boxes are disabled while the dialog is collapsed, so it is expanded before
        // they are used.
        dialog->OnCommand(res::kDetailMore);
        const int rowIds[] = {res::kDetailRow1, res::kDetailRow2, res::kDetailRow3};
        for (std::size_t i = 0; i < 3; ++i)
            Choose(*dialog, rowIds[i], c.rows[i]);
        // Set after the row elements, so that the levels under test are the ones in force when OK
        // is pressed.
        Control<QComboBox>(*dialog, res::kDetailFirstLevel)->setCurrentIndex(c.level1);
        Control<QComboBox>(*dialog, res::kDetailSecondLevel)->setCurrentIndex(c.level2);
        Control<QComboBox>(*dialog, res::kDetailMonth)->setCurrentIndex(c.month);
        Control<QComboBox>(*dialog, res::kDetailMoneyUnit)->setCurrentIndex(c.money);
        dialog->OnCommand(res::kIdOk);
        EXPECT_EQ(prompt.lastText(), c.message);
        // prompt was cleared at the start of the case, so an empty message means nothing was said;
        // the dialog must be accepted in exactly that case.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.message[0] == '\0');
        if (c.message[0] == '\0') {
            EXPECT_EQ(dialog->m_Cond.elements, c.stored);
            EXPECT_EQ(dialog->m_Cond.month, "03");
        }
    }
}

TEST_F(CkDetailCondDlgTest, MoreShowsTheLayoutAndOneBoxStaysChecked) {
    auto dialog = Dialog();
    QComboBox* money = Control<QComboBox>(*dialog, res::kDetailMoneyUnit);
    EXPECT_FALSE(dialog->IsExpanded());
    EXPECT_FALSE(money->isEnabled());
    dialog->OnCommand(res::kDetailMore);
    EXPECT_TRUE(money->isEnabled());
    EXPECT_TRUE(money->isVisibleTo(dialog.get()));
    EXPECT_TRUE(Control<QComboBox>(*dialog, res::kDetailRow1)->isEnabled());

    // Places 1, 2 and the unit laid out; their boxes are checked, the subject's is not.
    Choose(*dialog, res::kDetailRow3, 3);
    // Three boxes are checked and each gets one click. The first two clicks may uncheck theirs,
    // but the third would leave none checked, so the unit's box has to remain on.
    for (const int id : {res::kDetailFirstSuppress, res::kDetailSecondSuppress, res::kDetailUnitSuppress})
        Control<QCheckBox>(*dialog, id)->click();
    EXPECT_TRUE(Control<QCheckBox>(*dialog, res::kDetailUnitSuppress)->isChecked());
    QCheckBox* own = Control<QCheckBox>(*dialog, res::kDetailOwnEntries);
    // The same rule for the origin of the entries: own entries start checked and reported-in ones
    // do not, so a click cannot turn off the only one.
    own->click();
    EXPECT_TRUE(own->isChecked());

    // Another kind empties the place's code; no kind disables its edit.
    QLineEdit* code = Control<QLineEdit>(*dialog, res::kDetailFirstCode);
    // The code belongs to the old kind's list of projects, so it must not survive a change of kind
    // and filter by a project of another list.
    code->setText("01");
    Choose(*dialog, res::kDetailFirstKind, 3);
    EXPECT_EQ(code->text(), "");
    Choose(*dialog, res::kDetailFirstKind, 0);
    EXPECT_FALSE(code->isEnabled());
    // A second press collapses the dialog again and disables the boxes it had opened up.
    dialog->OnCommand(res::kDetailMore);
    EXPECT_FALSE(money->isEnabled());
}

// Typing a subject proposes the row arrangement its accounting mode keeps, with the kinds of its places;
// an arrangement the subject keeps stays as the user chose it.
TEST_F(CkDetailCondDlgTest, TheSubjectProposesAnArrangementItKeeps) {
    // K0 and K1 hold the kinds of the two places and DW marks the unit: 5101 is kept by a project
    // of kind 1 and the unit, 5102 by projects of kinds 2 and 1 without the unit.
    Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
        "('5101','材料',1,'a','0','','0',1,0,'1','','1'),('5102','工具',1,'a','0','','0',1,0,'2','1','')");
    auto dialog = Dialog();
    dialog->OnCommand(res::kDetailMore);
    // Reads the three row boxes, then the two kind boxes. In all of them index 0 is none, so a
    // kind k stands at index k + 1.
    const auto boxes = [&dialog] {
        std::vector<int> indexes;
        for (const int id : {res::kDetailRow1, res::kDetailRow2, res::kDetailRow3, res::kDetailFirstKind,
                             res::kDetailSecondKind})
            indexes.push_back(Control<QComboBox>(*dialog, id)->currentIndex());
        return indexes;
    };
    QLineEdit* subject = Control<QLineEdit>(*dialog, res::kDetailSubject);
    // setText does not emit editingFinished, the signal Qt sends when the user leaves the field or
    // presses Enter, so it is emitted here.
    const auto type = [&](const char* code) {
        subject->setText(QString::fromUtf8(code));
        emit subject->editingFinished();
    };
    type("5101");  // first project of kind 1 × unit
    // Place 1, then the unit, with kind 1 at index 2. The subject has no second project, so the
    // second kind box still shows its default, also index 2.
    EXPECT_EQ(boxes(), (std::vector<int>{1, 3, 0, 2, 2}));
    Choose(*dialog, res::kDetailRow1, 3);  // unit × first project: kept, so it stays
    Choose(*dialog, res::kDetailRow2, 1);
    type("5101");
    // Unit × first project uses the same places as the subject in another order, so typing the
    // subject again must not reset it.
    EXPECT_EQ(boxes(), (std::vector<int>{3, 1, 0, 2, 2}));
    type("5102");  // first project of kind 2 × second project of kind 1
    EXPECT_EQ(boxes(), (std::vector<int>{1, 2, 0, 3, 2}));
    dialog->OnCommand(res::kIdOk);
    EXPECT_EQ(dialog->m_Cond.elements, (std::array<int, 3>{kCkPlace1, kCkPlace2, kCkNone}));
    // The boxes show 3 and 2; stored without the shift of one, the kinds are 2 and 1.
    EXPECT_EQ(dialog->m_Cond.kinds, (std::array<int, 2>{2, 1}));
}

// ---- In the running program.

class CkRptApp : public shelltest::FrameApp {
  public:
    // The program owns the registered type; the pointer kept here merely lets the tests reach its
    // template list and open documents through it.
    void RegisterModuleTypes() override {
        ledgerType = &static_cast<CCkType&>(RegisterDataType(std::make_unique<CCkType>()));
    }
    void Seed(CDaoDatabase& db) override {
        db.execute("Insert Into PWR(OPNO,PWR) Values('101','0106')", platform::dbFailOnError);
    }
    CCkType* ledgerType = nullptr;
};

// Runs the table in the started program, from the template list through dialog 960 to the window,
// with a subject kept by unit alone.
struct CkRptWindow : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(app.Start());
        Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('5101','材料',1,'a','0','','0',1,0,'','','1')");
        Sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂','')");
        Posting("001", 40);
    }
    void Sql(const std::string& sql) { app.set->db().execute(sql, platform::dbFailOnError); }
    // A reviewed January line without projects. It has no P0 counterpart, since these tests never
    // compare with the ledger.
    void Posting(const std::string& unit, double amount) {
        app.set->db().execute(
            "Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) "
            "Values('','',1,'5101','','',?,1,?,0,'4','01','0')",
            {platform::SqlValue(unit), platform::SqlValue(amount)});
    }
    CKwTemplateList& List() { return *app.ledgerType->GetTemplateList(); }
    // Null when no window is open. Amounts uses the result directly, so the tests assert on View
    // first.
    CCkRptView* View() {
        QMdiSubWindow* child = app.frame().ActiveChild();
        return child ? child->findChild<CCkRptView*>() : nullptr;
    }
    Strings Amounts() {
        CCkRptDoc& doc = *View()->RptDoc();
        const auto amount = static_cast<std::size_t>(doc.FindDisplayColumn(0));
        Strings out;
        for (const CKwDoc::Row& row : doc.m_Rows)
            out.push_back(doc.RowKeys(row)[0] + "|" + row[amount]);
        return out;
    }

    // Members are destroyed in reverse order: the program goes first, while its home directory,
    // the scripted prompt and the dialog host still exist. Moving app up would break that.
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    CkRptApp app;
};

// With January closed, dialog 960 proposes 02月 and, over a subject kept by unit alone, the arrangement
// 单位 instead of 第1项目 × 第2项目: the table opens with its rows. An arrangement chosen against the
// subject's mode opens empty and says why.
TEST_F(CkRptWindow, ProposesTheOpenMonthAndAnArrangementTheSubjectKeeps) {
    Sql("Update SysTab Set MM=1");
    const int row = List().FindRow(261, 0);
    ASSERT_GE(row, 0);
    // The answer is queued before OpenDocument, because the modal dialog holds that call until it
    // is closed. Clearing the selection first leaves the wanted template as the single one
    // selected.
    const auto open = [&](std::function<void(CCkDetailCondDlg&)> answer) {
        test::answerModalWhenIdle<CCkDetailCondDlg>(answer);
        List().ClearSelection();
        List().SelectItem(row);
        app.ledgerType->OpenDocument();
        QApplication::processEvents();
    };
    std::string month;
    std::vector<int> rows;
    open([&](CCkDetailCondDlg& dialog) {
        // The proposals are copied out while the dialog is still up, as the test cannot look at it
        // once OK has closed it.
        month = dialog.control<QComboBox>(res::kDetailMonth)->currentText().toStdString();
        for (const int id : {res::kDetailRow1, res::kDetailRow2, res::kDetailRow3})
            rows.push_back(dialog.control<QComboBox>(id)->currentIndex());
        dialog.OnCommand(res::kIdOk);
    });
    EXPECT_EQ(month, "02月");
    EXPECT_EQ(rows, (std::vector<int>{3, 0, 0}));
    ASSERT_NE(View(), nullptr);
    // The line was posted in January and the table stands at February: the amount is the balance
    // up to the month, not that month's movement.
    EXPECT_EQ(Amounts(), (Strings{"001|40"}));
    EXPECT_TRUE(prompt.texts().empty());

    app.ExecuteCommand(res::kCmdFileClose);
    // Qt carries out deleteLater through deferred events. Sending them now removes the first
    // window for good, so View finds the second one afterwards.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open([](CCkDetailCondDlg& dialog) {
        dialog.OnCommand(res::kDetailMore);
        // Plain setCurrentIndex is enough here, since OK reads the boxes themselves; 1 and 2 are
        // the first and second project.
        dialog.control<QComboBox>(res::kDetailRow1)->setCurrentIndex(1);
        dialog.control<QComboBox>(res::kDetailRow2)->setCurrentIndex(2);
        dialog.OnCommand(res::kIdOk);
    });
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->RptDoc()->m_Cond.elements, (std::array<int, 3>{kCkPlace1, kCkPlace2, kCkNone}));
    EXPECT_EQ(Amounts(), Strings{"|"});  // the blank line the window shows under no rows
    EXPECT_EQ(prompt.lastText(),
              "所选科目按单位核算，按第1项目×第2项目排列没有数据：请在“更多...”中把行排列改为单位。");
}

TEST_F(CkRptWindow, OpensFromTheTemplateListAfterDialog960AndRefreshes) {
    const int row = List().FindRow(261, 0);
    ASSERT_GE(row, 0);
    test::answerModalWhenIdle<CCkDetailCondDlg>([](CCkDetailCondDlg& dialog) {
        dialog.OnCommand(res::kDetailMore);
        dialog.control<QComboBox>(res::kDetailRow1)->setCurrentIndex(3);  // 单位
        dialog.control<QComboBox>(res::kDetailRow2)->setCurrentIndex(0);
        // The postings carry no projects: no kind restricts them.
        dialog.control<QComboBox>(res::kDetailFirstKind)->setCurrentIndex(0);
        dialog.control<QComboBox>(res::kDetailSecondKind)->setCurrentIndex(0);
        dialog.OnCommand(res::kIdOk);
    });
    List().ClearSelection();
    List().SelectItem(row);
    app.ledgerType->OpenDocument();
    QApplication::processEvents();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(Amounts(), (Strings{"001|40"}));
    EXPECT_EQ(View()->RptDoc()->m_Cond.elements, (std::array<int, 3>{kCkUnit, kCkNone, kCkNone}));

    // "刷新" stands before "全选" and reads PM again.
    QMenu popup;
    // The popup already holds an entry, which makes the position of the refresh action testable:
    // appended instead of inserted, it would not be at the front.
    popup.addAction(QStringLiteral("全选"))->setData(res::kCmdSelectAll);
    View()->BuildContextMenu(popup);
    ASSERT_EQ(popup.actions().size(), 2);
    EXPECT_EQ(popup.actions().front()->text(), "刷新");
    // Posted while the table is open, so the new unit can appear only if refreshing runs the query
    // again. The conditions stay as chosen.
    Posting("002", 5);
    popup.actions().front()->trigger();
    EXPECT_EQ(Amounts(), (Strings{"001|40", "002|5"}));
}

}  // namespace
