// Restores alternating between two backups of a year file whose report files one rename carried: the
// record of the files' code changes, and the time of a restore and the log-on after it, stay flat
// however many restores went before. The year file is a generated ledger as the program writes it
// (10^5 lines; YQ_BENCH_SIZES names others), with 14 report files beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "admin/backup_restore.h"
#include "app/zw_app.h"
#include "core/code_places.h"
#include "core/kw_mdb_bak.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "reports/sized_sheet.h"

namespace {

namespace fs = std::filesystem;

constexpr int kReportFiles = 14;
constexpr int kRestores = 20;

// The program's application with its modules, logged on to a copy of the generated year file.
struct Program {
    CZwApp app;
    fs::path folder = fs::temp_directory_path() / "drov-bench-report-file-restores";
    explicit Program(const std::string& source) {
        app.SetProgramNames();
        app.RegisterModuleTypes();
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::copy_file(source, folder / "2006.yqd");
        if (!app.GetDataFile().Open((folder / "2006.yqd").string(), "101", false, "yqd"))
            throw std::runtime_error("log-on refused");
        CDaoDatabase* db = app.GetYearDatabase();
        db->execute("Delete From Subt Where KNO In ('6602','6610')", platform::dbFailOnError);
        db->execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('6602','销售费用',1,'0','0','','0',1,0,'','','')",
            platform::dbFailOnError);
        for (int i = 0; i < kReportFiles; ++i) {
            CKwbbData sheet = test::SizedSheet(20, 8);
            sheet.aCells[20] = "销售费用\x01yjm(6602,12)+yjm(6602,1)\x01yjm(6602,12)>=0";
            sheet.aCells[41] = "\x01yjm(6602," + std::to_string(i % 12 + 1) + ")";
            const fs::path below = folder / std::to_string(i / 5);
            fs::create_directories(below);
            if (!sheet.SaveFile((below / (std::to_string(i) + ".KVZ")).string()))
                throw std::runtime_error("report file not saved");
        }
    }
    ~Program() {
        app.GetDataFile().Close();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    CDaoDatabase* Db() { return app.GetYearDatabase(); }
    std::string Backup(const char* name) {
        const std::string path = (folder / name).string();
        if (!CKwMDBBak(Db()).WriteFile(path)) throw std::runtime_error("backup not written");
        return path;
    }
    // 6602 → 6610, every report file carried.
    void Rename(platform::ScriptedPrompt& prompt) {
        prompt.queueAnswer(platform::Answer::Yes);
        const bool done = code_refs::ChangeWithTexts(
            Db(), {code_refs::CodeKind::account, "6602", "6610", code_refs::Match::subtree}, [&] {
                Db()->execute("Update Subt Set KNO='6610' Where KNO='6602'", platform::dbFailOnError);
                return true;
            });
        if (!done) throw std::runtime_error("the rename was refused");
    }
    std::int64_t Rows() { return GetSqlLong(Db(), "Select Count(*) From bbCodeFile"); }
};

void BM_AlternatingRestores(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    const std::string source = bench::CachedPlainLedgerYearFile({state.range(0)});
    Program program(source);
    const std::string before = program.Backup("before.bak");
    program.Rename(prompt);
    const std::string after = program.Backup("after.bak");
    double first = 0;
    double last = 0;
    std::int64_t rowsFirst = 0;
    std::int64_t rowsLast = 0;
    for (auto _ : state) {
        for (int i = 0; i < kRestores; ++i) {
            const auto began = std::chrono::steady_clock::now();
            if (!RestoreYearFile(program.app, i % 2 == 0 ? before : after))
                state.SkipWithError("restore failed");
            code_refs::CompletePendingChanges(program.Db());  // as the log-on does
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            if (i < 2) first += ms / 2;
            if (i >= kRestores - 2) last += ms / 2;
            if (i == 1) rowsFirst = program.Rows();
            if (i == kRestores - 1) rowsLast = program.Rows();
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_restore_first_pair"] = first / iterations;
    state.counters["ms_per_restore_last_pair"] = last / iterations;
    state.counters["rows_after_first_pair"] = static_cast<double>(rowsFirst);
    state.counters["rows_after_last_pair"] = static_cast<double>(rowsLast);
}
BENCHMARK(BM_AlternatingRestores)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
