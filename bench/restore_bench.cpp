// Restoring a backup of a grown year file through the program's restore (the safety copy, the
// rebuild from the dump, the identity check), against the page copy of the same data into the same
// connection. The year file comes from bench/ledger_generator: 10^5 and 10^6 lines, and 10^7 with
// YQ_BENCH_HUGE=1.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "admin/backup_restore.h"
#include "core/kw_mdb_bak.h"
#include "ledger/zw_data_type.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "shell/kw_app.h"

namespace {

namespace fs = std::filesystem;

// The framework application with the program's names and the ledger module, whose tables a restore
// makes again before it reads the rows.
class RestoreApp : public CKwApp {
  public:
    RestoreApp() {
        SetProgramNames();
        RegisterDataType(std::make_unique<CZwDataType>());
    }
    void SetProgramNames() override {
        m_strDataExtension = "yqd";
        m_strProgramName = "Drov";
        m_strShortName = "Yq";
    }
};

// One opened year file and its dump per size, made on first use.
struct Restorable {
    std::string yearFile, pageSource, dump;
};

// The generator has an application object of its own, so every size's file is made (or found)
// before the restore's application exists.
const std::map<std::int64_t, std::string>& Sources() {
    static const std::map<std::int64_t, std::string> sources = [] {
        std::map<std::int64_t, std::string> out;
        for (const std::int64_t lines : bench::LedgerSizes())
            out[lines] = bench::CachedLedgerYearFile({lines});
        return out;
    }();
    return sources;
}

RestoreApp& App() {
    Sources();
    static RestoreApp app;
    return app;
}

const Restorable& Prepare(std::int64_t lines) {
    static std::map<std::int64_t, Restorable> made;
    const auto found = made.find(lines);
    if (found != made.end() && App().GetYearDatabase() &&
        App().GetYearDatabase()->name() == found->second.yearFile)
        return found->second;
    const fs::path folder = fs::temp_directory_path() / ("drov-bench-restore-" + std::to_string(lines));
    fs::create_directories(folder);
    Restorable r{(folder / "2006.yqd").string(), (folder / "pages.yqd").string(),
                 (folder / "2006_yqd.bak").string()};
    fs::copy_file(Sources().at(lines), r.yearFile, fs::copy_options::overwrite_existing);
    fs::copy_file(r.yearFile, r.pageSource, fs::copy_options::overwrite_existing);
    if (!App().GetDataFile().Open(r.yearFile, "101", false, "yqd"))
        throw std::runtime_error("log-on refused");
    if (!CKwMDBBak(App().GetYearDatabase()).WriteFile(r.dump)) throw std::runtime_error("dump not written");
    return made[lines] = r;
}

// The restored data: lines and their signed amount.
void Check(benchmark::State& state) {
    CDaoDatabase* db = App().GetYearDatabase();
    state.counters["lines"] = static_cast<double>(GetSqlLong(db, "Select Count(*) From P0"));
    state.counters["checksum"] = GetSqlDouble(db, "Select Total(F*MY)+Total(MY) From P0");
    state.counters["indexes"] =
        static_cast<double>(GetSqlLong(db, "Select Count(*) From sqlite_master Where type='index'"));
}

void BM_RestoreYearFile(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    const Restorable& r = Prepare(state.range(0));
    for (auto _ : state)
        if (!RestoreYearFile(App(), r.dump)) state.SkipWithError("restore failed");
    Check(state);
}

void BM_RestorePageCopy(benchmark::State& state) {
    const Restorable& r = Prepare(state.range(0));
    for (auto _ : state)
        if (!CopyFileIntoDatabase(r.pageSource, *App().GetYearDatabase())) state.SkipWithError("copy failed");
    Check(state);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t lines : bench::LedgerSizes())
        b->Arg(lines);
    b->Unit(benchmark::kMillisecond)->Iterations(1);
}

BENCHMARK(BM_RestoreYearFile)->Apply(Sizes);
BENCHMARK(BM_RestorePageCopy)->Apply(Sizes);

}  // namespace
