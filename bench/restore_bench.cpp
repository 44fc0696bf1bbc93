// Restoring a backup of a grown year file through the program's restore (the safety copy, the
// rebuild from the dump, the identity check), against replaying the SQL dump of the same data into a
// new file and against the page copy of the same data into the same connection. The year file comes
// from bench/ledger_generator: 10^5 and 10^6 lines, and 10^7 with YQ_BENCH_HUGE=1.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "admin/backup_restore.h"
#include "bench_app.h"
#include "core/kw_mdb_bak.h"
#include "ledger/zw_data_type.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"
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
void Check(benchmark::State& state, CDaoDatabase* db) {
    state.counters["lines"] = static_cast<double>(GetSqlLong(db, "Select Count(*) From P0"));
    state.counters["checksum"] = GetSqlDouble(db, "Select Total(F*MY)+Total(MY) From P0");
    state.counters["indexes"] =
        static_cast<double>(GetSqlLong(db, "Select Count(*) From sqlite_master Where type='index'"));
}
void Check(benchmark::State& state) {
    Check(state, App().GetYearDatabase());
}

// ---- The SQL dump, as the engine's shell writes it with .dump and reads it back.

// Runs a statement on the bare connection, each row handed to `row`.
template <typename Row>
void EachRow(sqlite3* db, const std::string& sql, Row row) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::string Quoted(const std::string& name) {
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The tables' CREATE texts, one INSERT per row with every value written by quote(), the indexes
// after the rows, all in one transaction; statistics come back through ANALYZE as the shell does it.
void WriteSqlDump(sqlite3* db, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n";
    std::vector<std::pair<std::string, std::string>> tables;
    EachRow(db, "Select name,sql From sqlite_master Where type='table' And sql Is Not Null Order By rowid",
            [&](sqlite3_stmt* row) { tables.emplace_back(ColumnText(row, 0), ColumnText(row, 1)); });
    for (const auto& [name, create] : tables) {
        if (name.starts_with("sqlite_stat"))
            out << "ANALYZE sqlite_schema;\n";
        else
            out << create << ";\n";
        std::string values;
        EachRow(db, "Select name From pragma_table_info(" + Quoted(name) + ")", [&](sqlite3_stmt* row) {
            values +=
                (values.empty() ? "" : "||','||") + std::string("quote(") + Quoted(ColumnText(row, 0)) + ")";
        });
        const std::string prefix = "INSERT INTO " + Quoted(name) + " VALUES(";
        EachRow(db, "Select " + values + " From " + Quoted(name),
                [&](sqlite3_stmt* row) { out << prefix << ColumnText(row, 0) << ");\n"; });
    }
    EachRow(db, "Select sql From sqlite_master Where type='index' And sql Is Not Null Order By rowid",
            [&](sqlite3_stmt* row) { out << ColumnText(row, 0) << ";\n"; });
    out << "COMMIT;\n";
    if (!out.flush()) throw std::runtime_error("SQL dump not written");
}

const std::string& SqlDumpOf(std::int64_t lines) {
    static std::map<std::int64_t, std::string> made;
    const auto found = made.find(lines);
    if (found != made.end()) return found->second;
    const Restorable& r = Prepare(lines);
    const std::string path = (fs::path(r.dump).parent_path() / "2006.sql").string();
    WriteSqlDump(App().GetYearDatabase()->handle(), path);
    return made[lines] = path;
}

// Reads the dump text from the file and runs it statement by statement on the connection.
bool ReplaySqlDump(const std::string& path, sqlite3* db) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* next = text.c_str();
    while (*next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &stmt, &tail) != SQLITE_OK) return false;
        next = tail;
        if (!stmt) continue;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) return false;
    }
    return true;
}

void BM_RestoreYearFile(benchmark::State& state) {
    platform::ScopedScriptedPrompt prompt;
    const Restorable& r = Prepare(state.range(0));
    long peak = 0, resident = 0;
    for (auto _ : state) {
        const long base = bench::ResetPeak();
        if (!RestoreYearFile(App(), r.dump)) state.SkipWithError("restore failed");
        peak = std::max(peak, bench::PeakSince(base));
        resident = std::max(resident, bench::Peak());
    }
    Check(state);
    // How far the resident set rose above where it stood when the restore began, and its highest.
    state.counters["peak_kB"] = static_cast<double>(peak);
    state.counters["resident_kB"] = static_cast<double>(resident);
}

// The bare side: the SQL dump of the same year replayed into a new file with the program's page
// size, journal and cache (a connection of the program, so the GBK collation and Len exist).
void BM_RestoreDumpReplay(benchmark::State& state) {
    const std::string& dump = SqlDumpOf(state.range(0));
    const std::string target = (fs::path(dump).parent_path() / "replay.yqd").string();
    std::unique_ptr<CDaoDatabase> db;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        fs::remove(target);
        fs::remove(target + "-journal");
        state.ResumeTiming();
        db = std::make_unique<CDaoDatabase>(target, CDaoDatabase::OpenMode::Create);
        if (!ReplaySqlDump(dump, db->handle())) state.SkipWithError(db->lastError().c_str());
    }
    Check(state, db.get());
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
    // Process time, so that helper threads of the engine would count too.
    b->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();
}

BENCHMARK(BM_RestoreYearFile)->Apply(Sizes);
BENCHMARK(BM_RestoreDumpReplay)->Apply(Sizes);
BENCHMARK(BM_RestorePageCopy)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does: its resident memory is the program's.
    platform::setUpHeap(argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
