// The data layer against the engine underneath it, on a year file of a grown ledger: writing voucher
// lines, reading them back, and the trial balance. Each pair runs side by side in one process; the
// ratios go into bench/README.md.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/data_access.h"
#include "ledger/ledger_schema.h"
#include "ledger_generator.h"

namespace {

constexpr std::int64_t kInsertLines = 100'000;
constexpr const char* kInsertLine =
    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(?,?,?,?,?,?,?,?,'4',?,'101','0','0')";

std::string tempFile(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() / ("drov-bench-" + name);
    std::filesystem::remove(path);
    return path.string();
}

// Resident memory of the process in MiB.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// An empty year file with the ledger schema, for the insert benchmarks.
std::unique_ptr<CDaoDatabase> emptyLedger() {
    auto db = std::make_unique<CDaoDatabase>(tempFile("insert.yqd"), CDaoDatabase::OpenMode::Create);
    CreateLedgerTables(db.get());
    return db;
}

// 10^5 voucher lines through Database::execute with bound values, in one unit of work.
void BM_InsertLines_Project(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = emptyLedger();
        state.ResumeTiming();
        platform::Transaction work(*db);
        bench::GenerateVoucherLines(kInsertLines, 7, 2006, [&](const bench::VoucherLine& l) {
            db->execute(kInsertLine, {l.date, l.voucher, l.line, l.summary, l.code, l.direction, l.amount,
                                      l.quantity, l.month});
        });
        work.commit();
    }
    state.SetItemsProcessed(state.iterations() * kInsertLines);
}
BENCHMARK(BM_InsertLines_Project)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same lines through one prepared statement of the engine's own interface.
void BM_InsertLines_Raw(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = emptyLedger();
        state.ResumeTiming();
        sqlite3* h = db->handle();
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, kInsertLine, -1, &st, nullptr);
        bench::GenerateVoucherLines(kInsertLines, 7, 2006, [&](const bench::VoucherLine& l) {
            auto text = [&](int i, const std::string& s) {
                sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            };
            text(1, l.date);
            text(2, l.voucher);
            sqlite3_bind_int64(st, 3, l.line);
            text(4, l.summary);
            text(5, l.code);
            sqlite3_bind_int64(st, 6, l.direction);
            sqlite3_bind_double(st, 7, l.amount);
            sqlite3_bind_double(st, 8, l.quantity);
            text(9, l.month);
            sqlite3_step(st);
            sqlite3_reset(st);
        });
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kInsertLines);
}
BENCHMARK(BM_InsertLines_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr const char* kReadLines = "Select T, KNO, F, MY, NU, TT From P0";

// Every line of the year file through the run-time recordset.
void BM_ReadLines_KwDbset(benchmark::State& state) {
    CDaoDatabase db(bench::CachedLedgerYearFile());
    const double before = residentMiB();
    for (auto _ : state) {
        KW_Dbset set(1, 2, 3, &db);
        set.m_strLongName = {"F"};
        set.m_strDoubleName = {"MY", "NU"};
        set.m_strTextName = {"T", "KNO", "TT"};
        set.Open(kReadLines);
        double total = 0;
        std::size_t bytes = 0;
        for (; !set.IsEOF(); set.MoveNext()) {
            total += set.m_lValue[0] * set.m_dValue[0] + set.m_dValue[1];
            bytes += set.m_strValue[1].size();
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rss_growth_MiB"] = residentMiB() - before;
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_ReadLines_KwDbset)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows by sqlite3_step, each value read into a variable as the recordset does.
void BM_ReadLines_Raw(benchmark::State& state) {
    CDaoDatabase db(bench::CachedLedgerYearFile());
    const double before = residentMiB();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), kReadLines, -1, &st, nullptr);
        std::string texts[3];
        double total = 0;
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int columns[3] = {0, 1, 5};
            for (int i = 0; i < 3; ++i)
                texts[i].assign(reinterpret_cast<const char*>(sqlite3_column_text(st, columns[i])),
                                static_cast<std::size_t>(sqlite3_column_bytes(st, columns[i])));
            total += static_cast<double>(sqlite3_column_int64(st, 2)) * sqlite3_column_double(st, 3) +
                     sqlite3_column_double(st, 4);
            bytes += texts[1].size();
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rss_growth_MiB"] = residentMiB() - before;
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_ReadLines_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

// Debit and credit per account and month of the reviewed lines.
constexpr const char* kTrialBalance =
    "Select KNO, TT, Sum(Iif(F=1,MY,0)) As DR, Sum(Iif(F=-1,MY,0)) As CR From %s "
    "Where MK='4' Group By KNO, TT";

std::string trialBalance(const char* table) {
    char sql[256];
    std::snprintf(sql, sizeof sql, kTrialBalance, table);
    return sql;
}

void BM_TrialBalance_Project(benchmark::State& state) {
    CDaoDatabase db(bench::CachedLedgerYearFile());
    const std::string sql = trialBalance("P0");
    for (auto _ : state) {
        KW_Dbset set(0, 2, 2, &db);
        set.m_strDoubleName = {"DR", "CR"};
        set.m_strTextName = {"KNO", "TT"};
        set.Open(sql);
        double total = 0;
        for (; !set.IsEOF(); set.MoveNext())
            total += set.m_dValue[0] - set.m_dValue[1];
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TrialBalance_Project)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same query by sqlite3_step on a copy of P0 without constraints, collations or indexes. The
// copy lives in a file of its own: the generator's year file is shared by every benchmark, whose
// dumps and restores would carry a table of this one.
void BM_TrialBalance_PlainCopy(benchmark::State& state) {
    const std::string source = bench::CachedLedgerYearFile();
    CDaoDatabase db((std::filesystem::temp_directory_path() / "drov-bench-ledger-plain-p0.db").string(),
                    CDaoDatabase::OpenMode::ExistingOrCreate);
    platform::Statement attach(db, "Attach Database ? As source");
    attach.bind(1, source);
    attach.step();
    const auto count = [&](const char* table) {
        return GetSqlLong(&db, std::string("Select Count(*) From ") + table);
    };
    if (!TableExists(&db, "P0Plain") || count("P0Plain") != count("source.P0")) {
        db.execute("Drop Table If Exists P0Plain", platform::dbFailOnError);
        db.execute(
            "Create Table P0Plain(T TEXT, CER TEXT, RN INTEGER, MRY TEXT, KNO TEXT, F INTEGER, MY REAL, "
            "NU REAL, MK TEXT, TT TEXT, OPNO TEXT, LY TEXT, bz TEXT)",
            platform::dbFailOnError);
        db.execute("Insert Into P0Plain Select * From source.P0", platform::dbFailOnError);
    }
    db.execute("Detach Database source", platform::dbFailOnError);
    const std::string sql = trialBalance("P0Plain");
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &st, nullptr);
        double total = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            total += sqlite3_column_double(st, 2) - sqlite3_column_double(st, 3);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TrialBalance_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
