// The ledger loaders: shape of the books, the opening figures, the shared conditions and the balances.
#include <set>

#include "books/book_conditions.h"
#include "books/book_queries.h"
#include "books_fixture.h"
#include "common/statement_log.h"
#include "core/planner_statistics.h"
#include "ledger/account_subject.h"

namespace bookstest {
namespace {

// Runs the book, summary, quantity and balance loaders on small ledgers and compares what they
// return with figures worked out by hand. A test first creates accounts, opening rows and vouchers
// through the BooksTest helpers, then passes its database to a loader that fills a vector of lines
// or a set of sums. The line tests share ExpectLines, which takes the expected rows in book order.
// Other tests check the SQL conditions behind the loaders, by their text, by the codes they select
// and by the query plan they lead to. The last test checks the balances against a second, plainer
// statement.
struct Expected {
    const char* date;
    const char* voucher;
    const char* summary;
    double debit, credit, balance;
    int direction;
};

// Pairs loaded and expected lines by position, so a wrong order fails as well as a wrong figure.
// The date is compared as one eight-digit text joined from the line's three parts.
void ExpectLines(const std::vector<CZwBookLine>& lines, std::initializer_list<Expected> expected) {
    // A failed ASSERT returns from this helper, not from the calling test. It has to come first
    // because the loop below indexes lines by the number of expected entries.
    ASSERT_EQ(lines.size(), expected.size());
    std::size_t i = 0;
    for (const Expected& e : expected) {
        const CZwBookLine& l = lines[i++];
        SCOPED_TRACE(testing::Message() << "line " << i << " " << e.summary);
        EXPECT_EQ(l.m_strYear + l.m_strMonth + l.m_strDay, e.date);
        EXPECT_EQ(l.m_strVoucher, e.voucher);
        EXPECT_EQ(l.m_strSummary, e.summary);
        EXPECT_DOUBLE_EQ(l.m_dDebit, e.debit);
        EXPECT_DOUBLE_EQ(l.m_dCredit, e.credit);
        EXPECT_DOUBLE_EQ(l.m_dBalance, e.balance);
        EXPECT_EQ(l.m_nDirection, e.direction);
        // The key must be empty on voucher lines, opening lines and totals alike.
        EXPECT_EQ(l.m_strKey, "");
    }
}

// 1001: an opening row of 500; January 记01 +100, 记02 -30; February 记01 +50 and an unreviewed +1000;
// March 记01 +10, 记02 +20.
struct BookLinesTest : BooksTest {
    // The base set-up has to run first, since the helpers below write into what it prepares.
    void SetUp() override {
        BooksTest::SetUp();
        Accounts({{"1001"}, {"2001"}});
        Opening("1001", 1, 500);
        // The arguments are month, voucher, account, direction, amount and day. A voucher without
        // a day falls on the 10th, which is where the expected 20060210 and 20060310 come from.
        Simple("01", "记01", "1001", 1, 100, "05");
        Simple("01", "记02", "1001", -1, 30, "20");
        Simple("02", "记01", "1001", 1, 50);
        // The last argument leaves this voucher unreviewed. It tells the two kinds of book apart:
        // February ends at 620 without it and at 1620 with it.
        Simple("02", "记02", "1001", 1, 1000, "11", false);
        Simple("03", "记01", "1001", 1, 10);
        Simple("03", "记02", "1001", 1, 20, "12");
    }
    // Loads the book of 1001 from the given month through March, the end month being fixed. The
    // loader's return value must equal the number of lines it put into the empty vector.
    std::vector<CZwBookLine> Book(const std::string& start, bool unreviewed = false) {
        std::vector<CZwBookLine> lines;
        const int count =
            ZwLoadBookLines(CZwBookLine("P0"), unreviewed, false, "1001", start, "03", lines, &db);
        EXPECT_EQ(count, static_cast<int>(lines.size()));
        return lines;
    }
};

// The balance runs 500, 600, 570, 620, 630, 650. A month total appears for months with more than
// one line, so February with its single line has none. The year total starts with the book's
// second month and leaves the opening 500 out of its debits: 100 + 50 = 150 in February, 180 in
// March.
TEST_F(BookLinesTest, DetailBookFromTheFirstMonth) {
    ExpectLines(Book("01"), {
                                {"20060101", "", "上年结转", 0, 0, 500, 0},
                                {"20060105", "记01", "摘要", 100, 0, 600, 0},
                                {"20060120", "记02", "摘要", 0, 30, 570, 0},
                                {"20060131", "", "  本 月 合 计", 100, 30, 570, 1},
                                {"20060210", "记01", "摘要", 50, 0, 620, 0},
                                {"20060228", "", "  本 年 累 计", 150, 30, 620, 1},
                                {"20060310", "记01", "摘要", 10, 0, 630, 0},
                                {"20060312", "记02", "摘要", 20, 0, 650, 0},
                                {"20060331", "", "  本 月 合 计", 30, 0, 650, 1},
                                {"20060331", "", "  本 年 累 计", 180, 30, 650, 1},
                            });
    // The opening line taken from a single opening row also carries that row's operator.
    EXPECT_EQ(Book("01")[0].m_strOperator, "101");
}

// The opening line of a later start month carries the earlier months' debits and credits, and so do
// the year totals that grow from it.
TEST_F(BookLinesTest, OpeningOfALaterMonthCountsTheEarlierMonths) {
    // January's 100 and 30 now stand in the opening line, and 500 + 100 - 30 gives its 570.
    // February is the book's first month and has one line, so it gets neither a month total nor a
    // year total.
    ExpectLines(Book("02"), {
                                {"20060201", "", "期 初 余 额 汇 总", 100, 30, 570, 0},
                                {"20060210", "记01", "摘要", 50, 0, 620, 0},
                                {"20060310", "记01", "摘要", 10, 0, 630, 0},
                                {"20060312", "记02", "摘要", 20, 0, 650, 0},
                                {"20060331", "", "  本 月 合 计", 30, 0, 650, 1},
                                {"20060331", "", "  本 年 累 计", 180, 30, 650, 1},
                            });
    // With the unreviewed 1000 February has two lines and so gains a month total of 1050. The
    // amount also moves every later balance up by 1000 and the year's debits from 180 to 1180.
    ExpectLines(Book("02", true), {
                                      {"20060201", "", "期 初 余 额 汇 总", 100, 30, 570, 0},
                                      {"20060210", "记01", "摘要", 50, 0, 620, 0},
                                      {"20060211", "记02", "摘要", 1000, 0, 1620, 0},
                                      {"20060228", "", "  本 月 合 计", 1050, 0, 1620, 1},
                                      {"20060310", "记01", "摘要", 10, 0, 1630, 0},
                                      {"20060312", "记02", "摘要", 20, 0, 1650, 0},
                                      {"20060331", "", "  本 月 合 计", 30, 0, 1650, 1},
                                      {"20060331", "", "  本 年 累 计", 1180, 30, 1650, 1},
                                  });
}

// A book of one code reads its lines without comparing their months only while every line lies in the
// book's months: a later month, a month left empty or one no calendar has stays out of the book.
TEST_F(BookLinesTest, LinesOutsideTheBooksMonthsStayOut) {
    // Taken before the stray rows go in, as the state the book through March must keep.
    const std::vector<CZwBookLine> throughMarch = Book("01");
    Simple("04", "记01", "1001", 1, 7);
    // This row has a date in April but no month at all. Its amount of 3 would show in the final
    // balance if the row were read.
    Sql("Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
        "Values('20060415',Null,'记09','4',1,'无月','1001','101','0','0',1,3,0)");
    // Here the month column holds 13 beside an ordinary April date, with an amount of 5.
    Sql("Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
        "Values('20060416','13','记10','4',1,'十三月','1001','101','0','0',1,5,0)");
    // Joins voucher and summary, so an extra line, a missing one or a changed order shows up. The
    // strays have voucher numbers of their own, 记09 and 记10.
    const auto summaries = [](const std::vector<CZwBookLine>& lines) {
        std::vector<std::string> texts;
        for (const CZwBookLine& line : lines)
            texts.push_back(line.m_strVoucher + line.m_strSummary);
        return texts;
    };
    EXPECT_EQ(summaries(Book("01")), summaries(throughMarch));
    std::vector<CZwBookLine> year;
    ZwLoadBookLines(CZwBookLine("P0"), false, false, "1001", "01", "12", year, &db);
    // The size is asserted before the line next to the last is read by index.
    ASSERT_EQ(year.size(), throughMarch.size() + 2);  // April's line and its year total
    EXPECT_EQ(year[year.size() - 2].m_strVoucher, "记01");
    // 650 and April's 7 make 657. Had the rows without a real month been counted, the balance
    // would be 660, 662 or 665.
    EXPECT_DOUBLE_EQ(year.back().m_dBalance, 657);
}

// Here a month is one line whatever its number of vouchers, so February's single voucher still
// gives a total. The year total comes once, after the last month. The month lines have direction 0
// and captions without leading blanks, unlike the totals of the detail book.
TEST_F(BookLinesTest, MonthSummary) {
    std::vector<CZwBookLine> lines;
    ZwLoadMonthSummary(CZwBookLine("P0"), false, false, "1001", "02", "03", lines, &db);
    ExpectLines(lines, {
                           {"20060201", "", "期 初 余 额 汇 总", 100, 30, 570, 0},
                           {"20060228", "", "本 月 合 计", 50, 0, 620, 0},
                           {"20060331", "", "本 月 合 计", 30, 0, 650, 0},
                           {"20060331", "", "本 年 累 计", 180, 30, 650, 1},
                       });
    // The vector is used again, so it is emptied first: the expectation below names the lines of
    // the second range alone.
    lines.clear();
    // Even from January the opening line has the collective caption here, where the detail book
    // shows the opening row's own summary.
    ZwLoadMonthSummary(CZwBookLine("P0"), false, false, "1001", "01", "02", lines, &db);
    ExpectLines(lines, {
                           {"20060101", "", "期 初 余 额 汇 总", 0, 0, 500, 0},
                           {"20060131", "", "本 月 合 计", 100, 30, 570, 0},
                           {"20060228", "", "本 月 合 计", 50, 0, 620, 0},
                           {"20060228", "", "本 年 累 计", 150, 30, 620, 1},
                       });
}

// The opening line keeps the summary and operator of an opening row only when the book starts in
// January and the account has exactly one such row. 1001 from February adds January's voucher, and
// 1002 has two rows, so both get the collective caption and an empty operator.
TEST_F(BooksTest, OpeningLineCaption) {
    Accounts({{"1001"}, {"1002"}, {"2001"}});
    Opening("1001", 1, 500, "结转");
    Opening("1002", 1, 100, "结转一");
    Opening("1002", 1, 200, "结转二");
    Simple("01", "记01", "1001", 1, 100);
    const struct {
        const char* account;
        const char* start;
        const char* summary;
        const char* op;
    } cases[] = {
        {"1001", "01", "结转", "101"},
        {"1001", "02", "期 初 余 额 汇 总", ""},
        {"1002", "01", "期 初 余 额 汇 总", ""},
        {"1003", "01", nullptr, nullptr},  // no opening figures, no rows: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.account) + " from " + c.start);
        std::vector<CZwBookLine> lines;
        ZwLoadBookLines(CZwBookLine("P0"), false, false, c.account, c.start, "12", lines, &db);
        // A null summary marks the case that must load nothing. The loop goes on before the null
        // could reach the string comparisons below.
        if (!c.summary) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].m_strSummary, c.summary);
        EXPECT_EQ(lines[0].m_strOperator, c.op);
    }
}

// A parent's book interleaves its sub-accounts' lines by date; a lowest-level account's book holds
// its own lines only, also when another code's lines begin with its code.
TEST_F(BooksTest, BooksOfAParentAndOfALowestLevelAccount) {
    Accounts({{"1002"}, {"1002-01"}, {"1002-02"}, {"1002-011"}, {"2001"}});
    Simple("01", "记01", "1002-01", 1, 10, "10");
    Simple("01", "记02", "1002-02", 1, 20, "05");
    Simple("02", "记01", "1002-01", -1, 4, "03");
    Simple("02", "记02", "1002-011", 1, 7, "04");
    // The expected dates include the totals on the last day of a month. The parent has two lines
    // in February and so 20060228 twice, for the month and for the year; 1002-01 has one line
    // there and 20060228 once.
    const struct {
        const char* account;
        std::vector<const char*> dates;
        double balance;
    } cases[] = {
        {"1002", {"20060105", "20060110", "20060131", "20060203", "20060204", "20060228", "20060228"}, 33},
        {"1002-01", {"20060110", "20060203", "20060228"}, 6},
        {"1002-01;1002-02", {"20060105", "20060110", "20060131", "20060203", "20060228"}, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        std::vector<CZwBookLine> lines;
        ZwLoadBookLines(CZwBookLine("P0"), false, false, c.account, "01", "12", lines, &db);
        std::vector<std::string> dates;
        for (const CZwBookLine& line : lines)
            dates.push_back(line.m_strYear + line.m_strMonth + line.m_strDay);
        // The expected dates become strings so that the two vectors have one type and compare as
        // text.
        EXPECT_EQ(dates, std::vector<std::string>(c.dates.begin(), c.dates.end()));
        ASSERT_FALSE(lines.empty());
        EXPECT_DOUBLE_EQ(lines.back().m_dBalance, c.balance);
    }
}

// Quantities run beside the amounts through the same steps: 100 and 10 at the opening, then 150
// and 15, 130 and 13, 160 and 16. As in the amount book, February's single line brings a year
// total without a month total.
TEST_F(BooksTest, QuantityBook) {
    Accounts({{"1403", "1"}, {"2001"}});
    // The last argument is the opening quantity, as the fourth argument of Line is a voucher
    // line's quantity.
    Opening("1403", 1, 100, "上年结转", 10);
    Voucher("01", "记01", {Line("1403", 1, 50, 5), Line("2001", -1, 50)});
    Voucher("01", "记02", {Line("1403", -1, 20, 2), Line("2001", 1, 20)}, "12");
    Voucher("02", "记01", {Line("1403", 1, 30, 3), Line("2001", -1, 30)});
    std::vector<CZwBookQtyLine> lines;
    ZwLoadQtyBookLines(false, false, "1403", "01", "02", lines, &db, "P0");
    // The columns keep the book's order, with the quantity before the debit but after the credit:
    // "5, 50, 0, 0" is a debit of 50 for a quantity of 5.
    const struct {
        const char* summary;
        double debitQty, debit, credit, creditQty, balance, balanceQty;
        const char* op;
    } expected[] = {
        {"上年结转", 0, 0, 0, 0, 100, 10, "101"}, {"摘要", 5, 50, 0, 0, 150, 15, "102"},
        {"摘要", 0, 0, 20, 2, 130, 13, "102"},    {"  本 月 合 计", 5, 50, 20, 2, 130, 13, ""},
        {"摘要", 3, 30, 0, 0, 160, 16, "102"},    {"  本 年 累 计", 8, 80, 20, 2, 160, 16, "101"},
    };
    // The loop indexes both lists by the number of loaded lines, so the sizes have to agree first.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& l = lines[i];
        const auto& e = expected[i];
        EXPECT_EQ(l.m_strSummary, e.summary);
        EXPECT_EQ(l.m_strOperator, e.op);
        EXPECT_DOUBLE_EQ(l.m_dDebitQty, e.debitQty);
        EXPECT_DOUBLE_EQ(l.m_dDebit, e.debit);
        EXPECT_DOUBLE_EQ(l.m_dCredit, e.credit);
        EXPECT_DOUBLE_EQ(l.m_dCreditQty, e.creditQty);
        EXPECT_DOUBLE_EQ(l.m_dBalance, e.balance);
        EXPECT_DOUBLE_EQ(l.m_dBalanceQty, e.balanceQty);
    }
}

// Needs no ledger, since the filter is plain text built from the key and the two flags. For P0 the
// unreviewed flag removes the filter, while for PX it adds one. The PX filter of the second flag
// names Null apart from the empty text, because in SQL a comparison with Null is never true.
TEST(BookConditions, ReviewedFilter) {
    const struct {
        const char* key;
        bool unreviewed, second;
        const char* filter;
    } cases[] = {
        {"P0", false, false, "Mk='4'"},
        {"P0", true, false, ""},
        {"", false, true, "Mk='4'"},
        {"PX", false, false, ""},
        {"PX", true, false, "(Cer='2' Or Cer='1')"},
        {"PX", false, true, "(Cer='0' Or Cer='2' Or Cer='' Or Cer Is Null)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZwReviewedFilter(CZwBookLine(c.key), c.unreviewed, c.second), c.filter) << c.key;
}

// Which ledger codes an account list selects; a code's quote or pattern character is itself.
TEST_F(BooksTest, AccountListSelectsTheAccountsAndTheirSubAccounts) {
    // The codes are neighbours chosen to be confused: 1011 begins with 101 without being below it,
    // and 10# and 10' contain characters that could be read as pattern or quote. The quoting
    // helper is needed here for 10' itself.
    for (const char* kno : {"101", "101-01", "1011", "102", "102-01", "103", "10#", "10'", "10'-1", "201"})
        Sql(std::string("Insert Into P0(T,TT,CER,KNO,F,MY,MK) Values('20060110','01','记01',") +
            platform::sqlQuote(kno) + ",1,1,'4')");
    // "10?" takes codes of exactly three characters and their sub-accounts, so 1011 stays out.
    // "1?1*" does take 1011, through the star. "20" selects nothing although 201 begins with it.
    const struct {
        const char* list;
        std::set<std::string> codes;
    } cases[] = {
        {"101;102", {"101", "101-01", "102", "102-01"}},
        {"10?", {"101", "101-01", "102", "102-01", "103", "10#", "10'", "10'-1"}},
        {"10#", {"10#"}},
        {"10'", {"10'", "10'-1"}},
        {"1?1*", {"101", "101-01", "1011"}},
        {"20", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // A set, because the question is which codes are selected, not in what order the rows
        // come.
        std::set<std::string> got;
        platform::Statement rows(
            db, "Select KNO From P0 Where " + ZwAccountListCondition(CZwBookLine("P0"), c.list));
        while (rows.step())
            got.insert(rows.text(0));
        EXPECT_EQ(got, c.codes);
    }
    // Pins the text for a pattern: one half matches the account itself with trailing blanks cut,
    // the other whatever follows it after a hyphen.
    EXPECT_EQ(ZwAccountListCondition(CZwBookLine("P0"), "10?"),
              "(RTrim(KNO) Like '10?' Or KNO Like '10?-*')");
}

// One account's book reads its rows through a KNO index, never by scanning the ledger.
TEST_F(BooksTest, AnAccountsRowsAreFoundThroughAnIndex) {
    for (const char* list : {"1001", "1001;1002-01"}) {
        SCOPED_TRACE(list);
        // The month and review conditions of a book stand beside the account condition, so the
        // planner has to prefer the code over them.
        platform::Statement plan(db, "Explain Query Plan Select T From P0 Where " +
                                         ZwAccountListCondition(CZwBookLine("P0"), list) +
                                         " And CER<>'' And TT>='01' And TT<='12' And Mk='4'");
        std::string details;
        // Column 3 of SQLite's query plan holds the readable step. The line break added to it lets
        // the check below match a bare "SCAN P0" but not a scan that names an index after the
        // table.
        while (plan.step())
            details += plan.text(3) + "\n";
        EXPECT_NE(details.find("USING INDEX"), std::string::npos) << details;
        EXPECT_EQ(details.find("SCAN P0\n"), std::string::npos) << details;
    }
}

// The book of an account and the balance table read the ledger by account code with and without
// statistics: never the month through P0_TT_CER, never the whole table.
TEST_F(BookLinesTest, TheBooksReadByAccountWithAndWithoutStatistics) {
    // The pass without statistics has to come first, because both passes use the same database and
    // the second one fills them in.
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without statistics");
        if (statistics) RefreshPlannerStatistics(db);
        std::vector<std::string> statements;
        {
            // The log lives in this block only, so that the plan queries further down do not run
            // while it is recording. Its texts are copied out before it goes.
            test::StatementLog log(db);
            EXPECT_FALSE(Book("02").empty());
            CKwDataArray accounts;
            CZwSubt subject(CZwSubt::ledgerMode);
            subject.SetCode("1001");
            accounts.Add(subject);
            BalanceSums sums;
            int kinds = 0;
            // February and March are whole months, the case in which reading by month would be
            // tempting.
            ZwLoadBalances(CZwBookLine(), false, false, false, false, "", "20060201", "20060331", "P0", &db,
                           kinds, accounts, sums);
            statements = log.texts();
        }
        int read = 0;
        for (const std::string& sql : statements) {
            // The search is case-sensitive, so both spellings of the keyword are tried. Statements
            // on other tables are passed over.
            if (sql.find("From P0") == std::string::npos && sql.find("FROM P0") == std::string::npos)
                continue;
            ++read;
            const std::string plan = test::QueryPlan(db, sql);
            EXPECT_EQ(plan.find("P0_TT_CER"), std::string::npos) << sql << "\n" << plan;
            EXPECT_EQ(plan.find("SCAN P0;"), std::string::npos) << sql << "\n" << plan;
        }
        // Without this count the loop would pass even if no statement on P0 had been recorded.
        EXPECT_GE(read, 3);  // the book's opening and lines, the balances
    }
}

TEST_F(BooksTest, BalancesSumSubAccountsIntoTheirAncestors) {
    // The second value is the auxiliary kind. 1403 and 1501 have one, and of the listed accounts
    // these alone are summed with quantities.
    Accounts(
        {{"1001"}, {"1002"}, {"1002-01"}, {"1002-02"}, {"1403", "1"}, {"1501", "2"}, {"2001"}, {"3001"}});
    Opening("1002-01", 1, 300);
    Opening("3001", -1, 40);
    Voucher("01", "记01", {Line("1002-01", 1, 100), Line("1002-02", -1, 40), Line("2001", -1, 60)});
    // 1001 is given a quantity of 5 on purpose: having no auxiliary kind, it must still report 0.
    Voucher("02", "记01", {Line("1403", 1, 70, 7), Line("1001", -1, 70, 5)});
    Voucher("02", "记02", {Line("1002-02", 1, 40), Line("2001", -1, 40)});
    Voucher("02", "记03", {Line("1501", 1, 9), Line("2001", -1, 9)}, "10", false);
    // Dropping level accounts removes those with a balance of zero: 1002-02 with -40 + 40 and 1501
    // with no reviewed line. Dropping those without amounts looks at debits and credits in the
    // period, so 1002-02 stays and 3001, which has an opening row only, goes. From February
    // 1002-01 goes too, its one voucher being in January.
    const struct {
        const char* name;
        bool dropLevel, dropWithout;
        const char* start;
        std::vector<std::string> kept;
        int kinds;
    } cases[] = {
        {"all", false, false, "20060101", {"1001", "1002", "1002-01", "1002-02", "1403", "1501", "3001"}, 3},
        {"level dropped", true, false, "20060101", {"1001", "1002", "1002-01", "1403", "3001"}, 1},
        {"without amounts dropped",
         false,
         true,
         "20060101",
         {"1001", "1002", "1002-01", "1002-02", "1403"},
         1},
        {"from February", false, true, "20060201", {"1001", "1002", "1002-02", "1403"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CKwDataArray accounts;
        // 2001 has voucher lines but is not listed, so its amounts must appear in no sum.
        for (const char* code : {"1001", "1002", "1002-01", "1002-02", "1403", "1501", "3001"}) {
            CZwSubt subject(CZwSubt::ledgerMode);
            subject.SetCode(code);
            ASSERT_EQ(subject.Load(&db, scopeSelf), 1);
            accounts.Add(subject);
        }
        BalanceSums sums;
        // Starts at a value no case expects, so a loader that left it alone would be noticed. With
        // both 1403 of kind 1 and 1501 of kind 2 kept the result is 3, with 1403 alone it is 1.
        int kinds = -1;
        // The loader takes the dropped accounts out of the list it is given and returns how many
        // are left.
        const int kept = ZwLoadBalances(CZwBookLine(), false, false, c.dropLevel, c.dropWithout, "", c.start,
                                        "20061231", "P0", &db, kinds, accounts, sums);
        std::vector<std::string> codes;
        for (int i = 0; i < accounts.GetSize(); ++i)
            codes.push_back(accounts[i].GetCode());
        EXPECT_EQ(codes, c.kept);
        EXPECT_EQ(kept, static_cast<int>(c.kept.size()));
        EXPECT_EQ(kinds, c.kinds);
        // The sums are read by the account's position, so each vector has to shrink together with
        // the account list.
        for (const auto& sum : sums)
            EXPECT_EQ(sum.size(), c.kept.size());
        // The figures below are addressed by position in the full list; in the other cases the
        // same positions belong to other accounts.
        if (std::string(c.name) != "all") continue;
        const struct {
            std::size_t at;
            double debit, debitQty, credit, creditQty, balance, balanceQty;
        } figures[] = {
            {0, 0, 0, 70, 0, -70, 0},    // 1001: no quantities without auxiliary kind
            {1, 140, 0, 40, 0, 400, 0},  // 1002 = 1002-01 + 1002-02, opening included in the balance
            {2, 100, 0, 0, 0, 400, 0},   // 1002-01
            {4, 70, 7, 0, 0, 70, 7},     // 1403 with its quantity
            {5, 0, 0, 0, 0, 0, 0},       // 1501: only an unreviewed voucher
            {6, 0, 0, 0, 0, -40, 0},     // 3001: opening only
        };
        for (const auto& f : figures) {
            SCOPED_TRACE(c.kept[f.at]);
            EXPECT_DOUBLE_EQ(sums[sumDebit][f.at], f.debit);
            EXPECT_DOUBLE_EQ(sums[sumDebitQty][f.at], f.debitQty);
            EXPECT_DOUBLE_EQ(sums[sumCredit][f.at], f.credit);
            EXPECT_DOUBLE_EQ(sums[sumCreditQty][f.at], f.creditQty);
            EXPECT_DOUBLE_EQ(sums[sumBalance][f.at], f.balance);
            EXPECT_DOUBLE_EQ(sums[sumBalanceQty][f.at], f.balanceQty);
        }
    }
}

// The balance table reads whole months through the month column; it must give what the dates gave.
// The reference is the statement on dates, its rows added into each listed account above them.
TEST_F(BooksTest, BalancesOfWholeMonthsMatchTheDatesTheyStandFor) {
    Accounts({{"1001"}, {"1002"}, {"1002-01"}, {"1002-02"}, {"1403", "1"}, {"1501", "2"}, {"2001"}});
    Opening("1002-01", 1, 300);
    Opening("1403", 1, 20, "上年结转", 2);
    Opening("1501", -1, 15, "上年结转", 3);
    // April, May and July to November stay empty, so the ranges also cover months without rows.
    const char* months[] = {"01", "02", "03", "06", "12"};
    for (const char* month : months) {
        const std::string m = month;
        // The days 01, 15 and 28 let the odd ranges cut through a month: a start on 20060102 loses
        // January's first voucher, and an end on 20060315 keeps March's second but not its third.
        Voucher(m, "记01", {Line("1002-01", 1, 100), Line("1002-02", -1, 40), Line("2001", -1, 60)}, "01");
        Voucher(m, "记02", {Line("1403", 1, 70, 7), Line("1501", -1, 70, 5)}, "15");
        Voucher(m, "记03", {Line("1001", 1, 9), Line("1403", -1, 9, 1)}, "28", false);
    }
    const std::vector<std::string> codes{"1001", "1002", "1002-01", "1002-02", "1403", "1501", "2001"};
    // Reads every row up to the end date. Debits and credits count from the start date and for
    // rows with a voucher, while the balances take all the rows read, opening rows included.
    const auto reference = [&](const std::string& start, const std::string& end, bool unreviewed,
                               const std::string& account) {
        // The fragment ends in the comma that closes the condition of iif, so it is followed
        // directly by the value to add.
        const std::string from = " And T>=" + platform::sqlQuote(start) + " And Cer<>'',";
        std::string sql = "Select Sum(iif(F>0" + from + "MY,0)),Sum(iif(F>0" + from + "NU,0)),Sum(iif(F<0" +
                          from + "MY,0)),Sum(iif(F<0" + from +
                          "NU,0)),Sum(F*MY),Sum(F*NU),KNO From P0 Where T<=" + platform::sqlQuote(end) +
                          (unreviewed ? "" : " And Mk='4'");
        if (!account.empty()) sql += " And " + code_key::subtreeCondition("KNO", account);
        BalanceSums sums;
        // An account without rows keeps zeros and can still be compared with the loader's sums.
        for (auto& sum : sums)
            sum.assign(codes.size(), 0.0);
        platform::Statement rows(db, sql + " Group By KNO");
        while (rows.step())
            for (std::size_t i = 0; i < codes.size(); ++i) {
                // A row counts for its own account and for the listed ones above it: 1002-01 is
                // added to 1002-01 and to 1002.
                if (rows.text(6) != codes[i] && !code_key::isBelow(rows.text(6), codes[i])) continue;
                const bool quantities = codes[i] == "1403" || codes[i] == "1501";
                // The selected columns alternate amount and quantity, so the odd indexes are
                // quantities. They are added just for the two accounts with an auxiliary kind.
                for (std::size_t j = 0; j < sums.size(); ++j)
                    if (j % 2 == 0 || quantities) sums[j][i] += rows.real(static_cast<int>(j));
            }
        return sums;
    };
    const struct {
        const char *start, *end;
        bool unreviewed;
        const char* account;
    } cases[] = {
        {"20060101", "20061231", false, ""},    {"20060101", "20061231", true, ""},
        {"20060201", "20060228", false, ""},    {"20060201", "20060630", true, ""},
        {"20060301", "20061130", false, ""},    {"20060601", "20060630", true, "1002"},
        {"20060101", "20060131", true, "1403"}, {"20060115", "20060315", false, ""},  // odd days
        {"20060102", "20061231", true, ""},     {"20060101", "20060627", false, "1002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << "-" << c.end << (c.unreviewed ? " all " : " reviewed ") << c.account);
        CKwDataArray accounts;
        for (const std::string& code : codes) {
            CZwSubt subject(CZwSubt::ledgerMode);
            subject.SetCode(code);
            ASSERT_EQ(subject.Load(&db, scopeSelf), 1);
            accounts.Add(subject);
        }
        BalanceSums sums;
        int kinds = -1;
        // Both drop flags are off, so the account list keeps its length and position i means the
        // same code in both results.
        ZwLoadBalances(CZwBookLine(), c.unreviewed, false, false, false, c.account, c.start, c.end, "P0", &db,
                       kinds, accounts, sums);
        const BalanceSums expected = reference(c.start, c.end, c.unreviewed, c.account);
        // The two statements may add the same amounts in a different order, so the results are
        // compared within a small tolerance.
        for (std::size_t j = 0; j < sums.size(); ++j)
            for (std::size_t i = 0; i < codes.size(); ++i)
                EXPECT_NEAR(sums[j][i], expected[j][i], 1e-6) << codes[i] << " sum " << j;
    }
}

}  // namespace
}  // namespace bookstest
