// Many seeds of the random run of code changes, report windows, other programs' writes, backups and
// restores that tests_reports runs a few of (RandomRestores): each seed's problems printed with what
// went before them. Arguments: the first seed and the number of seeds (1 and 200 by default), the
// operations a seed (40), then "years" for runs over two year files of the folder (RandomYears), which
// also hold the other year file from a second process (this program started again), "taken" for codes
// given up and taken by 新增 (RandomCodesTaken), or "years+taken" for both.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/second_process_lock.h"
#include "reports/report_file_random.h"

int main(int argc, char** argv) {
    if (const std::optional<int> held = test::RunLockHolderWhenAsked(argc, argv)) return *held;
    QApplication qt(argc, argv);
    const unsigned first = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 1;
    const unsigned seeds = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 200;
    const int operations = argc > 3 ? std::atoi(argv[3]) : 40;
    const std::string mode = argc > 4 ? argv[4] : "";
    const bool years = mode == "years" || mode == "years+taken";
    const bool taken = mode == "taken" || mode == "years+taken";
    unsigned failed = 0;
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        test::RandomReportFiles run(seed, years, taken);
        const auto problems = run.Run(operations);
        if (problems.empty()) continue;
        ++failed;
        std::printf("seed %u:\n", seed);
        for (const std::string& problem : problems)
            std::printf("  %s\n", problem.c_str());
    }
    std::printf("%u of %u seeds failed\n", failed, seeds);
    return failed == 0 ? 0 : 1;
}
