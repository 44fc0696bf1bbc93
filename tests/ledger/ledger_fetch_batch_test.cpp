// A run of fetch formulas answered from grouped sums gives the very texts the formulas give one by one.
#include <memory>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "ledger/zw_data_type.h"
#include "ledger_fetch_fixture.h"

namespace ledgertest {
namespace {

// Every family over P0 and PM: balances before and up to a period, movements, nets, quantities,
// flags, split balances, patterns with lists, wildcards and expressions, transfers and entry types.
const std::vector<std::string> kFormulas = {
    "yjc(1001,1)",
    "yjm(1001,3)",
    "ydm(2001,3)",
    "ydc(2001,1)",
    "fj(1001,1)",
    "fd(2001,\"1:3\")",
    "fj(1001,1;3)",
    "nj(1001,2)",
    "nd(2001,\"1:3\")",
    "Yjm(1001,1)",
    "Fj(1001,1)",
    "yjm(1002,3)",
    "yjm(1002-01,3)",
    "yjm(100,3)",
    "yjm(1002-,3)",
    "yjm(9999,3)",
    "fd(1001,3)",
    "yjm(\"1001;1001\",3)",
    "yjm(\"1001;2001\",3)",
    "yjm(100*,3)",
    "yjm(\"100\"+\"1\",3)",
    "yjm(\"10'01\",3)",
    "yjm(1?01,4)",
    "tjm(1002,3)",
    "tdm(1002,3)",
    "tdc(\"1002;2001\",1)",
    "tjm(1002,4)",
    "fj1(1001,\"1:3\")",
    "nd2(1001,\"1:3\")",
    "yjm12(1001,3)",
    "yjm(\"1001\\P1\",3)",
    "fd(\"1001\\P2\",2)",
    "tjm(\"1001\\\",3)",
    "tdm(\"1001\\\",3)",
    "yjm(\"1001\\\\\\D1\",3)",
    "tl(1001,2001,\"1:3\")",
    "tll(1001,2001,\"1:3\")",
    "k(1001,2001,\"1:3\")",
    "kd(1001,2001,\"1:3\")",
    "tp(\"1;9;2\",\"1:3\")",
    "tpp(2,\"1:3\")",
    "yjm(1001,1)+fj(1001,2)*2",
    "yjm(1001,\"1:3\")",
    "yjm(1001,3,\"/no/such.yqd\")",
};

TEST_F(LedgerFetchTest, BatchGivesTheTextsOfSingleFormulas) {
    std::vector<std::string> single;
    for (const std::string& formula : kFormulas)
        single.push_back(eval(formula));
    for (const bool steps : {false, true}) {
        LedgerFetchBatch batch(calc);
        batch.StepByStep(steps);
        for (std::size_t i = 0; i < kFormulas.size(); ++i)
            EXPECT_EQ(eval(kFormulas[i]), single[i]) << kFormulas[i] << (steps ? " step by step" : "");
    }
    EXPECT_EQ(single[1], "1320");  // the table reads real numbers, not only errors
}

// A line written while a batch is open is counted by the next formulas, whether the first asks the
// ledger itself or the grouped sums are read again for the second: at once when the year's own
// connection writes it; when another connection commits it, at the next step, or at the next run (a
// run answers from the ledger as it was when it started, so its cells agree with each other).
TEST_F(LedgerFetchTest, BatchSeesAWriteToTheLedger) {
    CDaoDatabase& own = *app.GetYearDatabase();
    ASSERT_NE(&own, &set.db());
    for (const bool steps : {false, true}) {
        LedgerFetchBatch batch(calc);
        batch.StepByStep(steps);
        const std::string before = eval("yjm(1001,3)");
        EXPECT_EQ(eval("yjm(1001,3)"), before);
        Line(own, "20060306", steps ? "A004" : "A003", "1001", 1, 5);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(TextToDouble(eval("yjm(1001,3)")) - TextToDouble(before), 5) << steps;
        Line(set.db(), "20060307", steps ? "A006" : "A005", "1001", 1, 7);
        EXPECT_EQ(TextToDouble(eval("yjm(1001,3)")) - TextToDouble(before), steps ? 12 : 5) << steps;
        batch.StepByStep(steps);
        EXPECT_EQ(TextToDouble(eval("yjm(1001,3)")) - TextToDouble(before), 12) << steps;
    }
}

}  // namespace
}  // namespace ledgertest

namespace ledgertest {
namespace {

// The ledger module opens a batch around a document's run of column formulas; forms only asks.
TEST_F(LedgerFetchTest, ADocumentsRunOfFormulasIsOneBatch) {
    const CZwDataType ledgerModule;
    ASSERT_FALSE(calc.m_pCalculationCache);
    {
        const std::shared_ptr<void> run = BeginCalculationRun(calc);
        EXPECT_TRUE(calc.m_pCalculationCache);
        EXPECT_EQ(eval("yjm(1001,3)"), "1320");
    }
    EXPECT_FALSE(calc.m_pCalculationCache);
}

}  // namespace
}  // namespace ledgertest
