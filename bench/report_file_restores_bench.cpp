// Restores alternating between two backups of a year file whose report files one rename carried, and
// going round three backups (before, between and after two renames): the record of the files' code
// changes, and the time of a restore and the log-on after it, stay flat however many restores went
// before. The year file is a generated ledger as the program writes it
// (10^5 lines; YQ_BENCH_SIZES names others), with 14 report files beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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
constexpr std::size_t kRestores = 20;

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
        db->execute("Delete From Subt Where KNO In ('6602','6610','6620')", platform::dbFailOnError);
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
    // An account renamed, every report file naming it carried.
    void Rename(platform::ScriptedPrompt& prompt, const std::string& from, const std::string& to) {
        prompt.queueAnswer(platform::Answer::Yes);
        const bool done = code_refs::ChangeWithTexts(
            Db(), {code_refs::CodeKind::account, from, to, code_refs::Match::subtree}, [&] {
                Db()->execute("Update Subt Set KNO='" + to + "' Where KNO='" + from + "'",
                              platform::dbFailOnError);
                return true;
            });
        if (!done) throw std::runtime_error("the rename was refused");
    }
    // The record of the files: nodes and stamps.
    std::int64_t Rows() {
        return GetSqlLong(Db(), "Select (Select Count(*) From bbCodeNode)+(Select Count(*) From bbCodeMark)");
    }
};

// The backups restored in turn, each with a log-on; the time per restore and the record's rows over
// the first and the last round.
void RestoreInTurn(benchmark::State& state, Program& program, const std::vector<std::string>& copies) {
    const std::size_t round = copies.size();
    const std::size_t restores = kRestores / round * round;
    double first = 0;
    double last = 0;
    std::int64_t rowsFirst = 0;
    std::int64_t rowsLast = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < restores; ++i) {
            const auto began = std::chrono::steady_clock::now();
            if (!RestoreYearFile(program.app, copies[i % round])) state.SkipWithError("restore failed");
            code_refs::CompletePendingChanges(program.Db());  // as the log-on does
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
            if (i < round) first += ms / static_cast<double>(round);
            if (i >= restores - round) last += ms / static_cast<double>(round);
            if (i == round - 1) rowsFirst = program.Rows();
            if (i == restores - 1) rowsLast = program.Rows();
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ms_per_restore_first_round"] = first / iterations;
    state.counters["ms_per_restore_last_round"] = last / iterations;
    state.counters["rows_after_first_round"] = static_cast<double>(rowsFirst);
    state.counters["rows_after_last_round"] = static_cast<double>(rowsLast);
}

// Before and after 6602 → 6610, alternately.
void BM_AlternatingRestores(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    Program program(bench::CachedPlainLedgerYearFile({state.range(0)}));
    const std::string before = program.Backup("before.bak");
    program.Rename(prompt, "6602", "6610");
    RestoreInTurn(state, program, {before, program.Backup("after.bak")});
}
BENCHMARK(BM_AlternatingRestores)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Before 6602 → 6610, between it and 6610 → 6620, and after both: restored in the turn before, after,
// between, so that each restore goes to a copy the one before it did not share all steps with.
void BM_ThreeCopyRestores(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    Program program(bench::CachedPlainLedgerYearFile({state.range(0)}));
    const std::string before = program.Backup("before.bak");
    program.Rename(prompt, "6602", "6610");
    const std::string between = program.Backup("between.bak");
    program.Rename(prompt, "6610", "6620");
    RestoreInTurn(state, program, {before, program.Backup("after.bak"), between});
}
BENCHMARK(BM_ThreeCopyRestores)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
