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

INSTANTIATE_TEST_SUITE_P(DISABLED_Seeds, RandomRestores, ::testing::Values(1u, 2u, 3u));

}  // namespace
