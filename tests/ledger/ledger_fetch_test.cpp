/*
 * Evaluates report formulas over the fixture's small ledger and compares the resulting text, so
 * format and error codes are checked along with the sums. Each test gets a freshly filled ledger,
 * and lines it adds reach no other test. The figures derive from Fill, so changing that means
 * working them out again.
 */
#include <string>

#include "ledger_fetch_fixture.h"

namespace ledgertest {
namespace {

// The pointers are borrowed: their texts must outlive the call to ExpectValues.
struct FormulaCase {
    const char* formula;
    const char* value;
};

void ExpectValues(LedgerFetchTest& test, std::initializer_list<FormulaCase> cases) {
    for (const auto& c : cases)
        EXPECT_EQ(test.eval(c.formula), c.value) << c.formula;
}

// Account 1001 opens at 1000 and moves by 300, -100 and 120, so January ends at 1300 and March at
// 1320; February's unreviewed 9999 stays out. A range may run backwards, as 3:1 does.
TEST_F(LedgerFetchTest, BalancesIncludeOpeningRowsAndMovementsExcludeThem) {
    ExpectValues(*this, {
                            {"yjc(1001,1)", "1000"},
                            {"yjm(1001,1)", "1300"},
                            {"fj(1001,1)", "300"},
                            {"yjc(1001,3)", "1200"},
                            {"yjm(1001,3)", "1320"},
                            {"yjm(1001)", "1320"},  // blank period is #y
                            {"ydm(2001,3)", "1640"},
                            {"ydc(2001,1)", "1300"},
                            {"nj(1001,2)", "-100"},
                            {"nd(2001,\"1:3\")", "340"},
                            {"fd(2001,\"1:3\")", "340"},
                            {"fj(1001,1;3)", "420"},
                            {"fd(1001,\"3:1\")", "100"},
                        });
}

// A capital turns the sum from amounts to quantities: 10 at opening plus 3 in January is 13.
TEST_F(LedgerFetchTest, NamesInAnyOrderAndCapitalsForQuantities) {
    ExpectValues(*this, {
                            {"mjy(1001,3)", "1320"},
                            {"y(1001,3)", "1320"},
                            {"Yjm(1001,1)", "13"},
                            {"MJY(1001,1)", "13"},
                            {"Fj(1001,1)", "3"},
                        });
}

// 1002 nets its subaccounts, 520 debit less 200 credit. The t forms add up debit and credit
// balances apart.
TEST_F(LedgerFetchTest, PatternsSelectSubtreesListsAndWildcards) {
    ExpectValues(*this, {
                            {"yjm(1002,3)", "320"},
                            {"yjm(1002-01,3)", "520"},
                            {"yjm(\"1001;2001\",3)", "-320"},
                            {"yjm(100*,3)", "1640"},
                            {"yjm(\"100\"+\"1\",3)", "1320"},  // an expression giving the pattern
                            {"tjm(1002,3)", "520"},
                            {"tdm(1002,3)", "200"},
                            {"tdc(\"1002;2001\",1)", "1500"},
                        });
}

// The bare backslash splits 1001 by project and unit together: P1 with D1 has 900, P2 with D1 has
// 400 and P2 with D2 has -500, so debit is 1300 and credit 500. By project alone P2 would net to
// -100.
TEST_F(LedgerFetchTest, ProjectPatternsReadProjectLines) {
    ExpectValues(*this, {
                            {"yjm(\"1001\\P1\",3)", "900"},
                            {"yjm(\"1001\\\\\\D1\",3)", "1300"},
                            {"fd(\"1001\\P2\",2)", "500"},
                            {"tjm(\"1001\\\",3)", "1300"},
                            {"tdm(\"1001\\\",3)", "500"},
                        });
}

// Each account of a split balance is summed by its own codes: lines on a parent account, or on a
// blank project code, must not be counted again inside another account's balance.
TEST_F(LedgerFetchTest, SplitBalancesCountEachAccountOnce) {
    // The parent's own 50 counts once, taking 520 to 570, and the blank project's 1000 lifts just
    // the credit side, from 500 to 1500.
    Line(set.db(), "20060101", "", "1002", 1, 50);
    ProjectLine(set.db(), "20060101", "", "", "D1", -1, 1000);
    ExpectValues(*this, {
                            {"tjm(1002,3)", "570"},
                            {"tdm(1002,3)", "200"},
                            {"tjm(\"1001\\\",3)", "1300"},
                            {"tdm(\"1001\\\",3)", "1500"},
                        });
}

// yjm12 takes rows flagged 1 or 2, 300 less 100; the opening 1000 has no flag and drops out.
TEST_F(LedgerFetchTest, FlagDigitsRestrictTheRows) {
    ExpectValues(*this, {
                            {"fj1(1001,\"1:3\")", "300"},
                            {"nd2(1001,\"1:3\")", "100"},
                            {"yjm12(1001,3)", "200"},
                            {"tl1(1001,2001,\"1:3\")", "300"},
                        });
    EXPECT_EQ(eval("fj1a(1001,1)"), "error -7");  // not a ledger function: nobody knows the name
}

// March's one debit of 120 splits over its two credits, 80 from 1002 and 40 from 2001. No transfer
// gives empty text, not 0. tpp(2) matches the 100 moved in February less the 80 moved back in
// March.
TEST_F(LedgerFetchTest, TransfersPairTheLinesOfEachVoucher) {
    ExpectValues(*this, {
                            {"tl(1001,2001,1)", "300"},
                            {"tl(1001,2001,2)", ""},  // the unreviewed voucher does not count
                            {"tl(1002,1001,2)", "100"},
                            {"tl(1001,1002,3)", "80"},  // 40 of the debit came from the loan
                            {"tl(1001,2001,\"1:3\")", "340"},
                            {"tll(1001,2001,\"1:3\")", "340"},
                            {"k(1001,2001,\"1:3\")", ""},
                            {"kd(1001,2001,\"1:3\")", "20"},
                            {"tp(1,\"1:3\")", "340"},
                            {"tp(\"1;9;2\",\"1:3\")", "440"},  // 9 has no entry type
                            {"tp(\"9;2\",\"1:3\")", "100"},
                            {"tpp(2,\"1:3\")", "20"},
                        });
    // April's voucher has two debits and two credits, so no line tells which paid which, and the
    // formula fails.
    EXPECT_EQ(eval("tl(1001,1002,4)"), "error " + std::to_string(CCaculateChild::kBadEntryGroup));
}

TEST_F(LedgerFetchTest, ReportSlotDateNumbersAndTexts) {
    // A reference, so the values reach the calculator that eval uses.
    auto& slot = calc.m_CurrentReport;
    slot.m_nYear = 2006;
    slot.m_nMonth = 3;
    slot.m_nDay = 5;
    slot.m_dNumber1 = 12.5;
    slot.m_dNumber2 = 7;
    slot.m_strText = "主";
    slot.m_strTexts[1] = "副";
    ExpectValues(*this, {
                            {"pzt()", "20060305"},
                            {"pzt(0)", "2006"},
                            {"pzt(1)", "3"},
                            {"pzt(2)", "5"},
                            {"p()", "12.50"},
                            {"pj()", "12.50"},
                            {"pd()", "7.00"},
                            {"pk()", "主"},
                            {"pk(1)", "副"},
                            {"pk(4)", "error -3"},
                            {"p(1)", "error -12"},
                        });
}

// -11 and -12 mean too few and too many, for arguments and for pattern parts alike. A balance
// takes one period, so 1;3 fails here though fj(1001,1;3) gives a sum.
TEST_F(LedgerFetchTest, ErrorsOfArgumentsPatternsAndPeriods) {
    ExpectValues(*this, {
                            {"yjm()", "error -11"},
                            {"yjm(1001,3,,1)", "error -12"},
                            {"tl(1001)", "error -11"},
                            {"yjm(1001,1;3)", "error -209"},
                            {"tjm(1002,1;3)", "error -209"},
                            {"yjc(1001,\"1:3\")", "error -208"},
                            {"tjm(1002,\"1:3\")", "error -208"},
                            {"fj(1001,\":3\")", "error -207"},
                            {"yjm(\"1\\2\\3\\4\\5\\6\",3)", "error -12"},
                            {"yjm(\"\\\",3)", "error -11"},
                            {"yjm(1001,3,\"/no/such.yqd\")", "error -206"},
                        });
}

TEST_F(LedgerFetchTest, LedgerFileArgumentReadsAnotherYear) {
    const std::string older = set.addYear(2005);
    {
        platform::Database db(older);
        UpdateLedgerSchema(&db);
        Line(db, "20050110", "A001", "1001", 1, 77);
        Line(db, "20050110", "A001", "2001", -1, 77);
    }
    // The strings behind c_str() live until this full expression ends; pointers in a list stored
    // beforehand would dangle. The last case shows that naming a file leaves the open year in
    // place.
    ExpectValues(*this, {
                            {("fj(1001,1,\"" + older + "\")").c_str(), "77"},
                            {("tl(1001,2001,1,\"" + older + "\")").c_str(), "77"},
                            {("tp(1,1,\"" + older + "\")").c_str(), ""},  // that year has no entry types
                            {"fj(1001,1)", "300"},
                        });
}

}  // namespace
}  // namespace ledgertest
