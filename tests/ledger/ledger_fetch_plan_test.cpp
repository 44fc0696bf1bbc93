// Which statements report formulas run over the ledger, and the plans the engine gives them on a
// year file without statistics (as users' files are until the program writes some) and with them.
#include <string>
#include <vector>

#include "common/statement_log.h"
#include "core/planner_statistics.h"
#include "ledger_fetch_fixture.h"

namespace ledgertest {
namespace {

// A sheet's cells over one period: balances and movements of parents and of lowest-level accounts.
const std::vector<std::string> kSheet = {"yjm(1001,3)", "fj(1001,3)",  "yjm(1002,3)",
                                         "fd(1002,3)",  "yjm(2001,3)", "fj(2001,3)"};

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

struct FetchPlanTest : LedgerFetchTest {
    // The statements of the sheet's cells, stepped one at a time or in one run.
    std::vector<std::string> Statements(bool steps) {
        LedgerFetchBatch batch(calc);
        batch.StepByStep(steps);
        test::StatementLog log(*app.GetYearDatabase());
        for (const std::string& formula : kSheet)
            EXPECT_NE(eval(formula).rfind("error", 0), 0u) << formula;
        return log.texts();
    }
};

// Stepping never groups the ledger (a click costs one account's lines, however many cells before it
// shared its period); a run reads each account of a period once, code by code.
TEST_F(FetchPlanTest, StepsReadTheirAccountsAndARunReadsCodeByCode) {
    const std::vector<std::string> stepped = Statements(true);
    ASSERT_FALSE(stepped.empty());
    for (const std::string& sql : stepped)
        EXPECT_FALSE(Contains(sql, "Group By")) << sql;

    const std::vector<std::string> run = Statements(false);
    int perCode = 0;
    for (const std::string& sql : run) {
        EXPECT_FALSE(Contains(sql, "From P0 Where MK = '4' And")) << "the period grouped at once: " << sql;
        perCode += Contains(sql, "Indexed By P04") ? 1 : 0;
    }
    EXPECT_GT(perCode, 0);
}

// Each statement over P0 reads the covering index P04 in one account's range, with and without
// statistics: never the month through P0_TT_CER with a look-up per line.
TEST_F(FetchPlanTest, EveryReadIsARangeOfTheCoveringIndex) {
    CDaoDatabase& db = *app.GetYearDatabase();
    for (const bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without statistics");
        if (statistics) RefreshPlannerStatistics(db);
        ASSERT_EQ(GetSqlLong(&db, "Select Count(*) From sqlite_master Where name='sqlite_stat1'"),
                  statistics ? 1 : 0);
        for (const bool steps : {true, false}) {
            int read = 0;
            for (const std::string& sql : Statements(steps)) {
                if (!Contains(sql, "From P0") || Contains(sql, "Min(KNO)")) continue;
                ++read;
                const std::string plan = test::QueryPlan(db, sql);
                EXPECT_TRUE(Contains(plan, "SEARCH P0 USING COVERING INDEX P04 (KNO")) << sql << "\n" << plan;
            }
            EXPECT_GE(read, steps ? 6 : 2);  // a statement per cell; per account of each family
        }
    }
}

}  // namespace
}  // namespace ledgertest
