// 项目、单位明细账: the PM ledgers agree with the ledger's own P0 books for the same account and months,
// split by project or unit they add up to the whole, the multi-column rows, the choice of the book's
// form, and the window opened from the template list or with the four arguments of a voucher line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>
#include <cmath>

#include "books/book_queries.h"
#include "books/zw_sanl_doc.h"
#include "common/statement_log.h"
#include "core/fixed_text.h"
#include "core/planner_statistics.h"
#include "core/print_setting.h"
#include "forms/kw_template_list.h"
#include "platform/sql_quote.h"
#include "projects/ck_book_view.h"
#include "projects/ck_columns.h"
#include "projects/ck_km.h"
#include "projects/ck_open_dlg.h"
#include "projects/ck_pm_ledger_queries.h"
#include "projects_fixture.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "shell/frame_fixture.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;
using platform::sqlQuote;

// 5101 kept by first project (kind 1), second project (kind 2, by quantity) and unit; 2202 by unit
// with a credit balance direction. Every own PM row has its P0 line, so the P0 books are the check.
void SeedLedger(CDaoDatabase& db) {
    // Each insert runs with dbFailOnError, so a row the engine rejects surfaces here and not later
    // as a wrong balance.
    const auto sql = [&db](const std::string& text) { db.execute(text, platform::dbFailOnError); };
    sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
        "('5101','材料',1,'a','0','','0',1,0,'1','2','1'),('2202','应付账款',1,'a','0','','0',-1,0,'','','1'"
        ")");
    // The first digit of a code is its kind: 101 and 102 are of kind 1, 201 of kind 2. 101 is a
    // parent of 10101 and 10102, while 102 and 201 have nothing below them, so the tests have both
    // parents and lowest codes to choose.
    sql("Insert Into PRG(KNO,Na,UN) Values('101','甲',''),('10101','甲一',''),('10102','甲二',''),"
        "('102','乙',''),('201','钢材','吨')");
    // 003 gets no entry in the rows below. It is the unit whose ledger adds nothing and whose
    // column can be hidden as empty.
    sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂',''),('003','三分厂','')");
    SetSysParamText(&db, 2, 1, "材料");

    // An empty cer marks an opening row, and f is the side: 1 debit, -1 credit. The defaults of mk
    // and jc make an ordinary counted row; the two rows that override them are the 7.00 with mk
    // "0", which counts only when unreviewed entries are included, and the 999.00 with jc "1",
    // which goes to PM alone.
    struct Row {
        const char *month, *day, *cer;
        int rn;
        const char *account, *first, *second, *unit;
        int f;
        double my, nu;
        const char *mk = "4", *jc = "0";
    };
    // The expected figures of the tests below are worked out from these rows, so a changed amount,
    // date or unit shifts many of them. March has entries of 5101 for both units, February a
    // single one, which decides where month totals appear.
    const Row rows[] = {
        {"01", "01", "", 0, "5101", "10101", "201", "001", 1, 100, 10},
        {"01", "01", "", 0, "5101", "102", "201", "002", 1, 50, 5},
        {"01", "05", "记01", 1, "5101", "10101", "201", "001", 1, 30, 3},
        {"01", "06", "记02", 1, "5101", "10102", "201", "002", -1, 20, 2},
        {"02", "10", "记01", 1, "5101", "102", "201", "001", 1, 40, 4},
        {"03", "03", "记01", 1, "5101", "10101", "201", "002", -1, 10, 1},
        {"03", "08", "记02", 1, "5101", "10101", "201", "001", 1, 25, 2},
        {"03", "09", "记03", 1, "5101", "102", "201", "002", 1, 7, 1, "0"},
        {"03", "09", "记04", 1, "5101", "10101", "201", "001", 1, 999, 9, "4", "1"},
        {"01", "20", "记03", 1, "2202", "", "", "001", -1, 60, 0},
        {"02", "20", "记02", 1, "2202", "", "", "002", 1, 15, 0},
    };
    for (const Row& r : rows) {
        const std::string t = std::string("2006") + r.month + r.day;
        const std::string summary = *r.cer ? std::string("摘要") + r.cer : std::string("上年结转");
        // The column values are built in two halves because PM has the two project codes and the
        // unit between them, while P0 takes the halves directly one after the other. Their order
        // must match both column lists below.
        const std::string values = sqlQuote(t) + "," + sqlQuote(r.cer) + "," + std::to_string(r.rn) + "," +
                                   sqlQuote(summary) + "," + sqlQuote(r.account) + ",";
        const std::string figures = std::to_string(r.f) + "," + FixedText(r.my, 2) + "," +
                                    FixedText(r.nu, 4) + "," + sqlQuote(r.mk) + "," + sqlQuote(r.month) +
                                    ",'101'";
        sql("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) Values(" + values +
            sqlQuote(r.first) + "," + sqlQuote(r.second) + "," + sqlQuote(r.unit) + "," + figures +
            ",'0','0'," + sqlQuote(r.jc) + ")");
        // The row with jc "1" is held back from P0. A project ledger that counted its 999.00 would
        // then disagree with the account's own book.
        if (std::string(r.jc) == "0")
            sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(" + values + figures +
                ",'0','0')");
    }
}

// Adds the seeded ledger to the projects fixture. The base SetUp has to run first, since the seed
// writes through its db.
struct CkBookTest : test::ProjectsTest {
    void SetUp() override {
        ProjectsTest::SetUp();
        SeedLedger(db);
    }

    // A code left empty sets no limit, so Select("5101") is the whole account. A project code also
    // covers the codes below it: "101" takes in 10101 and 10102.
    static CkPmSelection Select(const std::string& account, const std::string& first = "",
                                const std::string& second = "", const std::string& unit = "",
                                bool unreviewed = false) {
        CkPmSelection s;
        s.account = account;
        s.projects[0] = first;
        s.projects[1] = second;
        s.unit = unit;
        s.includeUnreviewed = unreviewed;
        return s;
    }
    // Date, voucher, summary without blanks, operator and the three figures of each line.
    static Strings Texts(const std::vector<CZwBookLine>& lines) {
        // Lines are compared as text with two decimals, so a rounding trace in a double makes no
        // difference and a failure prints readable rows.
        Strings out;
        for (const CZwBookLine& l : lines)
            out.push_back(l.m_strYear + l.m_strMonth + l.m_strDay + "|" + l.m_strVoucher + "|" +
                          sanl::CleanSummary(l.m_strSummary) + "|" + l.m_strOperator + "|" +
                          FixedText(l.m_dDebit, 2) + "|" + FixedText(l.m_dCredit, 2) + "|" +
                          FixedText(l.m_dBalance, 2));
        return out;
    }
};

// Both sides are loaded for the same months and flags and must match line by line, opening and
// total lines included. Agreement is the whole check; no figures are written down here.
TEST_F(CkBookTest, TheWholeAccountAgreesWithTheLedgersOwnBook) {
    struct Case {
        const char *start, *end;
        bool unreviewed, monthly;
    };
    // A start at "02" makes the opening line carry January: 150 + 30 - 20 = 160. The cases with
    // unreviewed entries also bring in the 7.00 of March.
    for (const Case& c :
         {Case{"01", "12", false, false}, Case{"02", "03", false, false}, Case{"03", "03", true, false},
          Case{"01", "12", false, true}, Case{"02", "03", true, true}}) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + (c.unreviewed ? " unreviewed" : "") +
                     (c.monthly ? " monthly" : ""));
        std::vector<CZwBookLine> own, pm;
        const CZwBookLine context("P0");
        if (c.monthly) {
            ZwLoadMonthSummary(context, c.unreviewed, true, "5101", c.start, c.end, own, &db);
            QueryPmMonthLedger(Select("5101", "", "", "", c.unreviewed), c.start, c.end, pm, &db);
        } else {
            ZwLoadBookLines(context, c.unreviewed, true, "5101", c.start, c.end, own, &db);
            QueryPmLedger(Select("5101", "", "", "", c.unreviewed), c.start, c.end, pm, &db);
        }
        EXPECT_EQ(Texts(pm), Texts(own));
        // Two empty lists would agree as well, so the ledger must have more than two lines.
        EXPECT_GT(pm.size(), 2u);
    }
}

TEST_F(CkBookTest, LedgersByProjectOrUnitAddUpToTheWholeAccount) {
    // Debit and credit of the entries and the closing balance, amounts and quantities.
    const auto totals = [&](const CkPmSelection& s) {
        std::vector<CZwBookQtyLine> lines;
        QueryPmQtyLedger(s, "01", "03", lines, &db);
        std::array<double, 6> sums{};
        for (const CZwBookQtyLine& l : lines) {
            // Opening and total lines carry no voucher. Adding them to the entries would count the
            // same amounts twice.
            if (l.m_strVoucher.empty()) continue;
            sums[0] += l.m_dDebit;
            sums[1] += l.m_dCredit;
            sums[2] += l.m_dDebitQty;
            sums[3] += l.m_dCreditQty;
        }
        // The closing balance is the one on the last line. A selection without lines, as for a
        // unit with no entries, leaves zeros that add nothing to the sum.
        if (!lines.empty()) {
            sums[4] = lines.back().m_dBalance;
            sums[5] = lines.back().m_dBalanceQty;
        }
        return sums;
    };
    const std::array<double, 6> whole = totals(Select("5101"));
    EXPECT_DOUBLE_EQ(whole[4], 215);  // 150 opening + 30 - 20 + 40 - 10 + 25
    struct Split {
        const char* name;
        Strings codes;
        int place;  // 0 first project, 1 second project, 2 unit
    };
    // Each list of codes covers the account once, without overlap. By unit the closing balances
    // are 195 for 001, 20 for 002 and 0 for 003, together 215; by first project they are 125 for
    // 101 and 90 for 102. A code listed beside its own parent would be counted twice.
    for (const Split& split :
         {Split{"first projects", {"101", "102"}, 0},
          Split{"lowest first projects", {"10101", "10102", "102"}, 0}, Split{"second project", {"201"}, 1},
          Split{"units", {"001", "002", "003"}, 2}}) {
        SCOPED_TRACE(split.name);
        std::array<double, 6> sum{};
        for (const std::string& code : split.codes) {
            // Starts from the whole account each time, so only the one code under test narrows the
            // ledger.
            CkPmSelection s = Select("5101");
            (split.place == 2 ? s.unit : s.projects[split.place]) = code;
            const std::array<double, 6> part = totals(s);
            for (std::size_t i = 0; i < sum.size(); ++i)
                sum[i] += part[i];
        }
        // The parts are added in another order than the whole, hence the small tolerance instead
        // of exact equality.
        for (std::size_t i = 0; i < sum.size(); ++i)
            EXPECT_NEAR(sum[i], whole[i], 1e-9) << i;
    }
}

// The balance of unit 001 runs 100, 130, 170, 195. The year total counts entries only, without the
// opening 100: 30 + 40 = 70 at the end of February, 70 + 25 = 95 at the end of March. This differs
// from the multi-column rows, whose year totals include the opening.
TEST_F(CkBookTest, OpeningLineMonthTotalsAndBoundCodes) {
    std::vector<CZwBookLine> lines;
    // Unit 001 has one opening row: at "01" the line shows that row's summary and operator.
    QueryPmLedger(Select("5101", "", "", "001"), "01", "12", lines, &db);
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().m_strSummary, "上年结转");
    EXPECT_EQ(lines.front().m_strOperator, "101");
    // One entry a month: neither month totals nor, in the first month, a year total.
    EXPECT_EQ(
        Texts(lines),
        (Strings{"20060101||上年结转|101|0.00|0.00|100.00", "20060105|记01|摘要记01|101|30.00|0.00|130.00",
                 "20060210|记01|摘要记01|101|40.00|0.00|170.00", "20060228||本年累计||70.00|0.00|170.00",
                 "20060308|记02|摘要记02|101|25.00|0.00|195.00", "20060331||本年累计||95.00|0.00|195.00"}));

    // Codes are values: a quote or a wildcard matches only itself.
    for (const char* code : {"0*", "'", "%", "1?1"}) {
        SCOPED_TRACE(code);
        std::vector<CZwBookLine> none;
        // The code is tried once as a project and once as a unit. "1?1" would find 101 if it were
        // read as a pattern, and a lone quote would break the statement if it were pasted in as
        // text; as plain values they give no lines at all.
        EXPECT_EQ(QueryPmLedger(Select("5101", code), "01", "12", none, &db), 0);
        EXPECT_EQ(QueryPmMonthLedger(Select("5101", "", "", code), "01", "12", none, &db), 0);
    }
}

// Summaries stored padded with blanks (fixed-width columns of older files) read as the engine's
// RTrim gives them.
TEST_F(CkBookTest, PaddedSummariesReadTrimmed) {
    // Only rows with a voucher are padded, so the blanks sit on the entries and the opening
    // summary stays as seeded.
    db.execute("Update PM Set MRY=MRY||'   ' Where CER<>''", platform::dbFailOnError);
    std::vector<CZwBookLine> lines;
    std::vector<CZwBookQtyLine> quantities;
    // The prefix "1" takes in all first projects, so this ledger still holds each counted entry of
    // the account.
    QueryPmLedger(Select("5101", "1"), "01", "12", lines, &db);
    QueryPmQtyLedger(Select("5101", "1"), "01", "12", quantities, &db);
    ASSERT_GT(lines.size(), 3u);
    ASSERT_GT(quantities.size(), 3u);
    for (const CZwBookLine& line : lines)
        EXPECT_NE(line.m_strSummary.back(), ' ') << line.m_strSummary;
    for (const CZwBookQtyLine& line : quantities)
        EXPECT_NE(line.m_strSummary.back(), ' ') << line.m_strSummary;
    EXPECT_EQ(lines[1].m_strSummary, "摘要记01");
}

// The ledgers of a project prefix read PM through PM4 (the sums without a look-up of a row), with and
// without statistics, and a prefix is an index range, never a pattern matched per row.
TEST_F(CkBookTest, TheLedgersReadPmThroughItsIndex) {
    // The pass without statistics has to come first, because once they are gathered they stay in
    // the database for the rest of the test. They can change which index the planner picks, so
    // both states are checked.
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without statistics");
        if (statistics) RefreshPlannerStatistics(db);
        std::vector<std::string> statements;
        {
            // The log lives only in this block and its texts are copied out before it ends. The
            // plans asked for further down therefore do not land among the statements being
            // checked.
            test::StatementLog log(db);
            std::vector<CZwBookLine> lines;
            // Starting at "02" leaves January to be carried in as an opening balance, so each
            // ledger reads PM for a sum as well as for its lines.
            QueryPmLedger(Select("5101", "1"), "02", "12", lines, &db);
            QueryPmMonthLedger(Select("5101", "1"), "02", "12", lines, &db);
            EXPECT_FALSE(lines.empty());
            statements = log.texts();
        }
        int read = 0;
        for (const std::string& sql : statements) {
            if (sql.find("From PM") == std::string::npos) continue;
            ++read;
            EXPECT_EQ(sql.find("Like"), std::string::npos) << sql;
            const std::string plan = test::QueryPlan(db, sql);
            // A statement that names no summary column, in either spelling, is taken for a sum and
            // must be answered from the index alone. The others need the row itself; their shorter
            // search text matches a covering index too.
            const bool sums = sql.find("Mry") == std::string::npos && sql.find("MRY") == std::string::npos;
            EXPECT_NE(plan.find(sums ? "USING COVERING INDEX PM4 (KNO=?" : "INDEX PM4 (KNO=?"),
                      std::string::npos)
                << sql << "\n"
                << plan;
        }
        // Without this the loop would pass even if no statement matched "From PM".
        EXPECT_GE(read, 4);  // opening and lines of each ledger
    }
}

// One multi-column row: summary without blanks, amounts and balance.
std::string ColumnRow(const CZwBookColLine& line) {
    std::string text = line.m_strMonth + line.m_strDay + "|" + line.m_strVoucher + "|" +
                       sanl::CleanSummary(line.m_strSummary);
    for (double x : line.m_dAmounts)
        text += "|" + FixedText(x, 2);
    return text + "|" + FixedText(line.m_dBalance, 2);
}

// Each case gives the full text of the rows, so order, totals and balances are checked together.
// Amounts are signed within their unit's column: the credit of 20 to unit 002 on 0106 shows as
// -20.00 and takes the balance from 180 to 160.
TEST_F(CkBookTest, MultiColumnRowsByUnit) {
    struct Case {
        const char* name;
        const char* account;
        Strings columns;
        int sign;
        bool byMonth;
        Strings rows;
    };
    // The year total here includes the opening: for unit 001 in January 100 + 30 = 130, for unit
    // 002 50 - 20 = 30. A month total follows only a month with more than one entry, so February
    // has none among the voucher lines, while the month lines show it. With sign -1 the credit of
    // 60 shows as 60.00 and the later debit of 15 as -15.00, but the balance stays -60 and then
    // -45.
    const Case cases[] = {
        {"voucher lines",
         "5101",
         {"001", "002"},
         1,
         false,
         {"0101||期初余额汇总|100.00|50.00|150.00", "0105|记01|摘要记01|30.00|0.00|180.00",
          "0106|记02|摘要记02|0.00|-20.00|160.00", "0131||本月合计|30.00|-20.00|160.00",
          "0131||本年累计|130.00|30.00|160.00", "0210|记01|摘要记01|40.00|0.00|200.00",
          "0228||本年累计|170.00|30.00|200.00", "0303|记01|摘要记01|0.00|-10.00|190.00",
          "0308|记02|摘要记02|25.00|0.00|215.00", "0331||本月合计|25.00|-10.00|215.00",
          "0331||本年累计|195.00|20.00|215.00"}},
        {"month lines",
         "5101",
         {"001", "002"},
         1,
         true,
         {"0101||期初余额汇总|100.00|50.00|150.00", "0131||本月合计|30.00|-20.00|160.00",
          "0131||本年累计|130.00|30.00|160.00", "0228||本月合计|40.00|0.00|200.00",
          "0228||本年累计|170.00|30.00|200.00", "0331||本月合计|25.00|-10.00|215.00",
          "0331||本年累计|195.00|20.00|215.00"}},
        {"a unit outside the columns counts nowhere",
         "5101",
         {"001"},
         1,
         true,
         {"0101||期初余额汇总|100.00|100.00", "0131||本月合计|30.00|130.00", "0131||本年累计|130.00|130.00",
          "0228||本月合计|40.00|170.00", "0228||本年累计|170.00|170.00", "0331||本月合计|25.00|195.00",
          "0331||本年累计|195.00|195.00"}},
        {"a credit account shows credits positive, balances stay debit positive",
         "2202",
         {"001", "002"},
         -1,
         false,
         {"0120|记03|摘要记03|60.00|0.00|-60.00", "0131||本年累计|60.00|0.00|-60.00",
          "0220|记02|摘要记02|0.00|-15.00|-45.00", "0228||本年累计|60.00|-15.00|-45.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CkColumnQuery query;
        query.selection = Select(c.account);
        query.sign = c.sign;
        // Dimension 2 makes the columns units; 0, used in the next test, makes them first
        // projects.
        query.dimension = 2;
        query.columnCodes = c.columns;
        query.startMonth = "01";
        query.endMonth = "03";
        query.byMonth = c.byMonth;
        std::vector<CZwBookColLine> lines;
        // The returned count is checked against the expected rows before the texts, so a missing
        // or extra line is reported as a number too.
        EXPECT_EQ(LoadPmColumnLines(query, lines, &db), static_cast<int>(c.rows.size()));
        Strings rows;
        for (const CZwBookColLine& line : lines)
            rows.push_back(ColumnRow(line));
        EXPECT_EQ(rows, c.rows);
    }
}

// A chosen code lists the codes directly below it, not the deeper ones: "1" gives 101 and 102
// without 10101, and "101" gives its two children.
TEST_F(CkBookTest, ColumnListsFollowTheChosenProjectOrTheUnits) {
    CkColumnList kind, parent, units;
    EXPECT_EQ(ListProjectColumns("1", kind, &db), 2);
    EXPECT_EQ(kind.codes, (Strings{"101", "102"}));
    EXPECT_EQ(ListProjectColumns("101", parent, &db), 2);
    EXPECT_EQ(parent.names, (Strings{"甲一", "甲二"}));
    EXPECT_EQ(ListUnitColumns(units, &db), 3);
    EXPECT_EQ(units.widths, (std::vector<int>{10, 10, 10}));

    // By the first project below kind 1: "10101" and "10102" fall into column 101.
    CkColumnQuery query;
    query.selection = Select("5101", "1");
    query.dimension = 0;
    query.columnCodes = kind.codes;
    query.byMonth = true;
    std::vector<CZwBookColLine> lines;
    LoadPmColumnLines(query, lines, &db);
    // Guards back() on the next line. The last row holds 100 + 30 - 20 - 10 + 25 = 125 for 101 and
    // 50 + 40 = 90 for 102, which makes the balance of 215.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(ColumnRow(lines.back()), "0331||本年累计|125.00|90.00|215.00");
}

// ---- The document.

struct CkBookDocTest : CkBookTest {
    // Holds the document opened last. The next Open destroys it, so a reference from an earlier
    // Open must not be used after that.
    std::unique_ptr<CCkBookDoc> doc;

    // Takes a document through the steps of an opening without a window. The order matters: the
    // parameters are put in after AttachForm and before OnFormAttached, so that the later steps
    // and the load work from them and not from what was there before.
    CCkBookDoc& Open(const Strings& parameters) {
        doc = std::make_unique<CCkBookDoc>();
        doc->SetFormKey(1, 260, 0, "项目、单位明细账", 1);
        doc->AttachForm();
        // As the settings database would have given them.
        doc->FormSettings() = parameters;
        doc->OnFormAttached();
        doc->InitDocument();
        doc->LoadData();
        return *doc;
    }
    // The stored parameters with the account, codes, multi-column, dimension and output mode.
    static Strings Parameters(const std::string& account, const std::string& first, const std::string& second,
                              const std::string& unit, int multi, int dimension, int mode,
                              const std::string& start = "01", const std::string& end = "12",
                              int hideEmpty = 1) {
        // These settings are read by position, so the order is what gives each text its meaning.
        // The account stands in two places, and both must be given the same value.
        return {start,
                end,
                account,
                std::to_string(mode),
                "1",
                "0",
                "1",
                account,
                first,
                second,
                unit,
                std::to_string(multi),
                std::to_string(dimension),
                std::to_string(hideEmpty)};
    }
};

// Kind is 0 for the ordinary book, 1 for quantities and 9 for multi-column; detail tells entries
// from monthly totals.
TEST_F(CkBookDocTest, TheFormFollowsTheCodesAndTheMultiColumnChoice) {
    struct Case {
        const char* name;
        const char *account, *first, *second, *unit;
        int multi, dimension, mode;
        int kind;
        bool detail;
    };
    // In mode 0 the document decides by itself, while modes 1 and 2 force entries or totals. A
    // unit settles all that 2202 is kept by and gives entries, but 5101 with only its unit given
    // still has its projects open and gives totals. Quantities win over multi-column: with 201
    // chosen the kind is 1 although multi is 1.
    const Case cases[] = {
        {"all projects and units: monthly totals", "5101", "", "", "", 0, 0, 0, 0, false},
        {"ledger form 1 forces entries", "5101", "", "", "", 0, 0, 1, 0, true},
        {"one unit of a unit account: entries", "2202", "", "", "001", 0, 0, 0, 0, true},
        {"ledger form 2 forces monthly totals", "2202", "", "", "001", 0, 0, 2, 0, false},
        {"a lowest project kept by quantity: quantities", "5101", "", "201", "", 1, 2, 0, 1, false},
        {"by unit over all units: multi-column", "5101", "", "", "", 1, 2, 0, 9, true},
        {"by unit with a unit given: ordinary", "5101", "", "", "001", 1, 2, 0, 0, false},
        {"by first project below a parent: multi-column", "5101", "101", "", "", 1, 0, 0, 9, true},
        {"by first project at a lowest code: ordinary", "5101", "10101", "", "", 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCkBookDoc& book =
            Open(Parameters(c.account, c.first, c.second, c.unit, c.multi, c.dimension, c.mode));
        EXPECT_EQ(book.Kind(), c.kind);
        EXPECT_EQ(book.m_bDetail != 0, c.detail);
        // The form's name stays the same whichever kind was chosen.
        EXPECT_EQ(book.Definition().sFna, "项目、单位明细账");
    }
}

TEST_F(CkBookDocTest, HeadTextsCaptionAndEmptyColumns) {
    // Codes in the head lose their kind digit, so 10101 reads (0101) and 201 reads (01), the
    // latter followed by its unit of quantity.
    CCkBookDoc& book = Open(Parameters("5101", "10101", "201", "001", 0, 0, 0, "02", "03"));
    EXPECT_EQ(book.m_strPeriodCaption, "2006 年 02 月至 03 月");
    EXPECT_EQ(book.m_strHead[0], "账户：(5101)材料");
    EXPECT_EQ(book.m_strHead[1], "科目：(0101)甲一×(01)钢材(吨)");
    EXPECT_EQ(book.m_strHead[2], "单位：(001)一分厂");
    // Only the account: the text moves down to the second line's left.
    CCkBookDoc& plain = Open(Parameters("2202", "", "", "", 0, 0, 0, "03", "03"));
    // With equal start and end months the caption names the month once instead of a range.
    EXPECT_EQ(plain.m_strPeriodCaption, "2006 年 03 月");
    EXPECT_EQ(plain.m_strHead, (std::array<std::string, 3>{"", "账户：(2202)应付账款", ""}));

    // Unit 003 has no rows: hidden unless empty columns are kept.
    EXPECT_EQ(Open(Parameters("5101", "", "", "", 1, 2, 0, "01", "03", 1)).m_ColumnCodes,
              (Strings{"001", "002"}));
    // The last argument, 0, keeps empty columns, so 003 appears although it has no entry.
    EXPECT_EQ(Open(Parameters("5101", "", "", "", 1, 2, 0, "01", "03", 0)).m_ColumnCodes,
              (Strings{"001", "002", "003"}));
    // Read through the fixture's doc, which is now the document opened on the line above; book and
    // plain refer to ones already destroyed.
    EXPECT_EQ(doc->m_nDebitColumns, 3);
}

// Form 260 is the detail ledger and 102 the book whose page it shares. Both load their defaults
// for the same mode into fresh objects, so nothing carries over from the mode before, and a change
// to the defaults of one form alone fails here.
TEST_F(CkBookDocTest, TheDetailLedgerPrintsWithTheAccountBooksPageSettings) {
    for (const char* mode : {"0", "1", "9", "11"}) {
        SCOPED_TRACE(mode);
        CPrintSetting ledger, books;
        ledger.LoadDefaults(260, mode);
        books.LoadDefaults(102, mode);
        EXPECT_EQ(ledger.PageWidth, books.PageWidth);
        EXPECT_EQ(ledger.PageLength, books.PageLength);
        EXPECT_EQ(ledger.PageRow, books.PageRow);
        EXPECT_EQ(ledger.Fonts[2].lfHeight, books.Fonts[2].lfHeight);
        EXPECT_EQ(ledger.Widths, books.Widths);
    }
}

// ---- In the running program.

class CkBookApp : public shelltest::FrameApp {
  public:
    // The registry takes ownership of the type; only a plain pointer is kept for the tests. The
    // cast holds because the object registered is the CCkType created in this call.
    void RegisterModuleTypes() override {
        ledgerType = &static_cast<CCkType&>(RegisterDataType(std::make_unique<CCkType>()));
    }
    // The operator has to be the one that gets a PWR row in Seed; change the two together.
    CkBookApp() { who = "102"; }
    void Seed(CDaoDatabase& db) override {
        SeedLedger(db);
        db.execute("Insert Into PWR(OPNO,PWR) Values('102','0101')", platform::dbFailOnError);
    }

    // Not owned, and null until RegisterModuleTypes has run.
    CCkType* ledgerType = nullptr;
};

struct CkBookWindow : ::testing::Test {
    // A failed start is fatal in SetUp, so the test body does not run against a frame that is not
    // there.
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    // Gives null both when no child window is active and when the active one holds another kind of
    // view.
    CCkBookView* ActiveView() {
        QMdiSubWindow* child = app.frame().ActiveChild();
        return child ? child->findChild<CCkBookView*>() : nullptr;
    }
    CKwDocTemplate& Template() { return *app.ledgerType->FindTemplate(260); }
    // Fails and closes any dialog that opens while `scope` lives.
    static void RefuseDialogs(QObject& scope) {
        // The timer is tied to scope and is dropped if scope goes before the 500 ms are over. If a
        // dialog does open, its own event loop lets the timer fire; closing it then lets the
        // blocked call return, so the test fails instead of hanging.
        QTimer::singleShot(500, &scope, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog opened";
                modal->close();
            }
        });
    }
    Strings Column(const CCkBookDoc& book, int code) {
        Strings out;
        // A column not shown has a negative position; each row then gives "(hidden)", so a
        // comparison fails with a readable text instead of an index out of range.
        const int position = book.FindDisplayColumn(code);
        for (const auto& row : book.m_Rows)
            out.push_back(position < 0 ? "(hidden)" : row.at(position));
        return out;
    }

    // Members are destroyed in reverse order, so the program goes before the prompt and the
    // temporary home it was started with.
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    CkBookApp app;
};

TEST_F(CkBookWindow, OpensFromTheTemplateListThroughItsConditions) {
    CKwTemplateList& list = *app.ledgerType->GetTemplateList();
    const int row = list.FindRow(260, 0);
    ASSERT_GE(row, 0);
    // Drops whatever was selected, so that OpenDocument acts on this form's row alone.
    list.ClearSelection();
    list.SelectItem(row);
    // Has to be set up before OpenDocument, which does not return while the conditions dialog is
    // open.
    test::answerModalWhenIdle<CCkBookCondDlg>([](CCkBookCondDlg& dialog) {
        dialog.control<QLineEdit>(res::kOpenSubject)->setText("2202");
        dialog.control<QLineEdit>(res::kOpenUnit)->setText("001");
        // The index counts from 0, so 2 is March, as the caption checked below confirms.
        dialog.control<QComboBox>(res::kOpenEndMonth)->setCurrentIndex(2);
        dialog.OnCommand(res::kIdOk);
    });
    app.ledgerType->OpenDocument();
    QApplication::processEvents();
    CCkBookView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    auto& book = static_cast<CCkBookDoc&>(*view->Doc());
    EXPECT_EQ(book.m_strAccount, "2202");
    EXPECT_EQ(book.m_strPeriodCaption, "2006 年 01 月至 03 月");
    // For unit 001 the account 2202 has a single entry, the credit of 60 in January. With no
    // opening row and one entry there are no total lines either.
    EXPECT_EQ(Column(book, sanl_column::kVoucher), (Strings{"记03"}));
    EXPECT_EQ(Column(book, sanl_column::kCredit), (Strings{"60"}));
    // The choice is remembered for the next opening.
    EXPECT_EQ(Template().GetTextList().at(CCkBookDoc::ckUnit), "001");
    // Switching to monthly totals keeps them.
    view->SetOutputMode(2);
    EXPECT_EQ(Template().GetTextList().size(), static_cast<std::size_t>(CCkBookDoc::ckCount));
    EXPECT_EQ(Template().GetTextList().at(CCkBookDoc::ckUnit), "001");
    // The summary is compared as displayed, with the blanks between its characters that
    // CleanSummary removes in the other tests.
    EXPECT_EQ(Column(book, sanl_column::kSummary), (Strings{"本  月  合  计"}));

    // The note's name selects which text of the document is filled into sWords: one of the head
    // lines here, the period for the date below.
    CFormHeadNote limit;
    limit.sNote = "限制2";
    view->PrepareNoteField(limit);
    EXPECT_EQ(limit.sWords, "账户：(2202)应付账款");
    CFormHeadNote date;
    date.sNote = "日期";
    view->PrepareNoteField(date);
    EXPECT_EQ(date.sWords, "2006 年 01 月至 03 月");
}

TEST_F(CkBookWindow, FourArgumentsOpenWithoutTheConditionsOtherListsAskThem) {
    const CFormItem& item = *Template().FindItem(0);
    // As PM holds the codes, and as a table shows them without the kind digit.
    for (const Strings& args :
         {Strings{"5101", "10101", "201", "001"}, Strings{"5101", "0101", "01", "001"}}) {
        SCOPED_TRACE(args[1]);
        // Declared inside the loop, so each pass has its own timer and the one before is cancelled
        // with its scope.
        QObject scope;
        RefuseDialogs(scope);
        auto* book = dynamic_cast<CCkBookDoc*>(Template().OpenFormItemWithArgs(item, args, true));
        ASSERT_NE(book, nullptr);
        // The lowest second project 201 is kept by quantity, which makes this a quantity book.
        // Both spellings of the arguments must end at the same full codes.
        EXPECT_EQ(book->Kind(), CZwSanLDoc::kQuantityBook);
        EXPECT_EQ(book->m_prj[0].GetCode(), "10101");
        EXPECT_EQ(book->m_prj[1].GetCode(), "201");
        // The opening and the closing year total have no voucher, hence the empty texts at both
        // ends. Row 1 is the entry of January 5 with its quantity of 3, and the row with jc "1" is
        // absent.
        EXPECT_EQ(Column(*book, sanl_column::kVoucher), (Strings{"", "记01", "记02", ""}));
        EXPECT_EQ(Column(*book, sanl_column::kDebitQty).at(1), "3");
    }

    // Three arguments are one too few, and 1001 comes with all its codes empty and is not among
    // the accounts seeded here. Both must fall back to the dialog.
    for (const Strings& args : {Strings{"5101", "10101", "001"}, Strings{"1001", "", "", ""}}) {
        SCOPED_TRACE(args[0]);
        bool asked = false;
        test::answerModalWhenIdle<CCkBookCondDlg>([&asked](CCkBookCondDlg& dialog) {
            asked = true;
            dialog.OnCommand(res::kIdCancel);
        });
        // Cancelling the conditions opens nothing. The flag is checked as well, since a null
        // result alone would not show that the dialog had appeared.
        EXPECT_EQ(Template().OpenFormItemWithArgs(item, args, true), nullptr);
        EXPECT_TRUE(asked);
    }
}

}  // namespace
