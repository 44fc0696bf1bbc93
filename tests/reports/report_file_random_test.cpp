// A few seeds of the random run of code changes, report windows, other programs' writes, backups and
// restores (bench/report_file_random_runner.cpp runs many).
#include <gtest/gtest.h>

#include "report_file_random.h"

namespace {

class RandomRestores : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomRestores, EveryFormulaNamesItsAccountOrIsToldAndEveryFileOpens) {
    test::RandomReportFiles run(GetParam());
    for (const std::string& problem : run.Run(40))
        ADD_FAILURE() << "seed " << GetParam() << ": " << problem;
}

// Seeds that met, in earlier designs of the record, a change taken again after another program's write,
// windows deleting rows another program inserted, formulas typed between changes that restores undo
// and take again, and files copied or written over between restores.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRestores,
                         ::testing::Values(1u, 4u, 11u, 23u, 82u, 131u, 163u, 164u, 200u, 221u, 235u, 269u,
                                           312u, 372u, 436u, 856u, 1023u, 1190u, 1232u, 1340u));

// Two year files of the folder, log-ons to either and files moved out of the folder and back.
class RandomYears : public ::testing::TestWithParam<unsigned> {};

TEST_P(RandomYears, EachYearFetchesTheAccountsTheFormulasNamedOrIsTold) {
    test::RandomReportFiles run(GetParam(), true);
    for (const std::string& problem : run.Run(40))
        ADD_FAILURE() << "seed " << GetParam() << ": " << problem;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomYears, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

// Codes given up and taken by 新增, in one year file with its restores and over two year files.
class RandomCodesTaken : public ::testing::TestWithParam<std::tuple<bool, unsigned>> {};

TEST_P(RandomCodesTaken, NoFormulaIsMovedOntoAnotherAccountUntold) {
    const auto [years, seed] = GetParam();
    test::RandomReportFiles run(seed, years, true);
    for (const std::string& problem : run.Run(40))
        ADD_FAILURE() << "seed " << seed << ": " << problem;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCodesTaken,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1u, 2u, 3u, 4u)));
// Over two years, seeds that met a file the year that wrote it had left, taken in this year's codes by
// a change's 是 or left out of a switch's save, and a merge undone while a file was out of the folder.
INSTANTIATE_TEST_SUITE_P(Met, RandomCodesTaken,
                         ::testing::Combine(::testing::Values(true), ::testing::Values(9u, 18u, 43u)));

// In one year file: a formula typed for a new account after a merge onto its code, a restore from before
// both and one of a branch that renamed the code.
INSTANTIATE_TEST_SUITE_P(OneYear, RandomCodesTaken,
                         ::testing::Combine(::testing::Values(false), ::testing::Values(283u)));

}  // namespace
