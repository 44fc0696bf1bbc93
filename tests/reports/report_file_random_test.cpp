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

// 11: a change a restore takes again finds its file written by another program since. 1: a window
// deletes the row another program inserted. 4: a file's record is dropped, and a restore of an older
// copy meets the formulas typed since. 23, 82: another program writes the file between a restore's
// put-back and the next change, or between the steps a put-back undoes. 131: a restore undoes steps
// taken after such a put-back. 164, 200: formulas typed in a window after a change that restores
// undo and take again. 235, 312: a put-back names another formula holding the text a step wrote.
// 163: a formula typed after another program wrote the file names a code the restored year gave up.
// 221, 269, 436: formulas typed over what a change wrote, rewritten by later ones. 372: one retyped for
// an account the change left alone, then restores back and forth. 856: a change a restore took again
// that a file another program wrote did not take, undone by a later restore.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRestores,
                         ::testing::Values(1u, 2u, 3u, 4u, 6u, 11u, 14u, 23u, 82u, 131u, 163u, 164u, 200u,
                                           221u, 235u, 269u, 312u, 372u, 436u, 856u));

}  // namespace
