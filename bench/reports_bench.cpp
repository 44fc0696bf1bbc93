// The largest report sheet (900 rows by 60 columns, a text and a formula in every cell) saved into
// and loaded from the report tables of a year file, and written to and read from a report file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "reports/bb_data_type.h"
#include "reports/kwbb_data.h"
#include "reports/sized_sheet.h"

namespace {

constexpr int kRows = 900;
constexpr int kColumns = 60;

CKwbbData LargestSheet() {
    CKwbbData sheet = test::SizedSheet(kRows, kColumns);
    sheet.sNa = "报表";
    for (std::size_t i = 0; i < sheet.aCells.size(); ++i)
        sheet.aCells[i] = "项目" + std::to_string(i) + "\x01sum(A1:B" + std::to_string(i % kRows + 1) + ")";
    return sheet;
}

struct YearFile {
    std::string path = (std::filesystem::temp_directory_path() / "drov-bench-reports.yqd").string();
    std::unique_ptr<CDaoDatabase> db;
    YearFile() {
        std::filesystem::remove(path);
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
        CBbDataType().CreateTables(db.get());
        // The variable table is one of the system tables; the report's variables are stored there.
        db->execute(
            "CREATE TABLE KWVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
            platform::dbFailOnError);
    }
    ~YearFile() {
        db.reset();
        std::filesystem::remove(path);
    }
};

void SaveAndLoadInYearFile(benchmark::State& state) {
    YearFile file;
    CKwbbData sheet = LargestSheet();
    for (auto _ : state) {
        sheet.SaveAllToDb(1, "", false, file.db.get());
        CKwbbData loaded;
        loaded.LoadFromDb(1, "", false, file.db.get());
        benchmark::DoNotOptimize(loaded.aCells.data());
    }
}
BENCHMARK(SaveAndLoadInYearFile)->Unit(benchmark::kMillisecond);

void SaveAndLoadReportFile(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "drov-bench-report.kvz").string();
    const CKwbbData sheet = LargestSheet();
    for (auto _ : state) {
        sheet.SaveFile(path);
        CKwbbData loaded;
        loaded.LoadFile(path);
        benchmark::DoNotOptimize(loaded.aCells.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(SaveAndLoadReportFile)->Unit(benchmark::kMillisecond);

}  // namespace
