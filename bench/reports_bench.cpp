// The largest report sheet (900 rows by 60 columns, a text and a formula in every cell) saved into
// and loaded from the report tables of a year file, and written to and read from a report file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "reports/bb_data_type.h"
#include "reports/kwbb_data.h"

namespace {

constexpr int kRows = 900;
constexpr int kColumns = 60;

CKwbbData LargestSheet() {
    CKwbbData sheet;
    sheet.sNa = "报表";
    sheet.nRowNum = kRows;
    sheet.nColNum = kColumns;
    const auto cells = static_cast<std::size_t>(kRows * kColumns);
    const auto points = static_cast<std::size_t>((kRows + 1) * (kColumns + 1));
    sheet.aLineType.assign(points, {1, 1});
    sheet.aLineColor.assign(points, {0, 0});
    sheet.aBackColor.assign(cells, bb::kWhite);
    sheet.aAlign.assign(cells, {});
    sheet.aAlignFrom.assign(cells, {});
    sheet.aAlignTo.assign(cells, {});
    sheet.aNumFormat.assign(cells, {2, 2});
    sheet.aRowHeight.assign(kRows, 70);
    sheet.aColWidth.assign(kColumns, 300);
    for (std::size_t i = 0; i < cells; ++i)
        sheet.aCells.push_back("项目" + std::to_string(i) + "\x01sum(A1:B" + std::to_string(i % kRows + 1) +
                               ")");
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
