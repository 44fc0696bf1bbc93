// A log-on's completion of the report files beside the year file, all of them already in the year's codes:
// with one fresh year file, against three year files of one history whose records each keep about
// 19,000 stamps (years of writes). The aim: the aged folder at most 1.5x the fresh one. The files are
// stamped by the year logged on to (its first log-on took them up, or the program wrote them), or by no
// year (copied into the folder by the user): only those make the completion read the other year files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/code_places.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_record.h"
#include "reports/report_file_tree.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReportFiles = 50;
constexpr int kAgedStamps = 19000;

std::string AgedMark(int year, int i) {
    return report_files::ContentMark("aged " + std::to_string(year) + " " + std::to_string(i));
}

// An account set's folder with the report files, and `years` year files of one history; the first is
// logged on to. `aged`: each record keeps 19,000 stamps of contents no file holds now.
struct Folder {
    std::string path;
    std::vector<std::unique_ptr<CDaoDatabase>> years;

    Folder(int count, bool aged, bool known)
        : path((fs::temp_directory_path() / ("drov-bench-report-years-" + std::to_string(count))).string()) {
        fs::remove_all(path);
        fs::create_directories(path + "/rp");
        CKwbbData sheet = test::SizedSheet(20, 4);
        for (int i = 0; i < kReportFiles; ++i) {
            sheet.aCells[4] = "管理费用\x01yjm(6602," + std::to_string(i % 12 + 1) + ")";
            if (!sheet.SaveFile(path + "/rp/" + std::to_string(i) + ".KVZ"))
                throw std::runtime_error("report file not saved");
        }
        for (int year = 0; year < count; ++year) {
            const std::string name = std::to_string(2024 + year) + ".yqd";
            years.push_back(
                std::make_unique<CDaoDatabase>(path + "/" + name, CDaoDatabase::OpenMode::Create));
            CDaoDatabase* db = years.back().get();
            platform::Transaction work(*db);
            report_files::TakeUpRecord(db);
            db->execute("Update bbCodeHead Set sYear='history'", platform::dbFailOnError);
            for (int other = 0; other < count; ++other)
                if (other != year)
                    db->execute(
                        "Insert Into bbCodeYear(sFile) Values('" + std::to_string(2024 + other) + ".yqd')",
                        platform::dbFailOnError);
            for (int i = 0; aged && i < kAgedStamps; ++i)
                report_files::StampContent(db, AgedMark(year, i), "", "history");
            for (int i = 0; known && year == 0 && i < kReportFiles; ++i)
                if (const auto mark = report_files::MarkOf(path + "/rp/" + std::to_string(i) + ".KVZ"))
                    report_files::StampContent(db, *mark, "", "history");
            work.commit();
        }
        CompleteReportFiles(years.front().get(), code_refs::Completion::atLogOn);
    }
    ~Folder() {
        years.clear();
        fs::remove_all(path);
    }
};

void LogOnCompletion(benchmark::State& state, int count, bool aged, bool known) {
    Folder folder(count, aged, known);
    for (auto _ : state)
        CompleteReportFiles(folder.years.front().get(), code_refs::Completion::atLogOn);
}

void BM_LogOnCompletionOneFreshYear(benchmark::State& state) {
    LogOnCompletion(state, 1, false, true);
}
BENCHMARK(BM_LogOnCompletionOneFreshYear)->Unit(benchmark::kMillisecond);

void BM_LogOnCompletionThreeAgedYears(benchmark::State& state) {
    LogOnCompletion(state, 3, true, true);
}
BENCHMARK(BM_LogOnCompletionThreeAgedYears)->Unit(benchmark::kMillisecond);

void BM_LogOnCompletionOneFreshYearFilesNoYearStamped(benchmark::State& state) {
    LogOnCompletion(state, 1, false, false);
}
BENCHMARK(BM_LogOnCompletionOneFreshYearFilesNoYearStamped)->Unit(benchmark::kMillisecond);

void BM_LogOnCompletionThreeAgedYearsFilesNoYearStamped(benchmark::State& state) {
    LogOnCompletion(state, 3, true, false);
}
BENCHMARK(BM_LogOnCompletionThreeAgedYearsFilesNoYearStamped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
