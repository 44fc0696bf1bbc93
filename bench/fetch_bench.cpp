// Report formulas over a large ledger: 200 balance formulas (yjm) and 200 movement formulas (fj)
// answered in one batch through the ledger fetch functions, against the one grouped query that
// gives the same 200 numbers. The year files come from bench/ledger_generator (10^5 and 10^6 lines,
// 10^7 with YQ_BENCH_HUGE=1); the formulas ask for every code of its chart, so parents sum their
// subtrees.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_app.h"
#include "core/data_access.h"
#include "core/number_text.h"
#include "forms/acc_calc.h"
#include "ledger/ledger_fetch.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"

namespace {

using bench::AccountCodes;
using bench::App;
using bench::YearFiles;

// The year file of the size, open as the program's year database (a report calculates on the open
// year, whose connection has read the ledger before).
const std::string& Ledger(std::int64_t lines) {
    const std::string& file = YearFiles().at(lines);
    App().LogOn(file);
    return file;
}

// A calculator whose unknown functions are the ledger's, reading the generated file as "#z".
class FetchCalculator : public CCaculateChild {
  public:
    explicit FetchCalculator(const std::string& ledger) {
        m_VarTable.SetDefaults();
        for (auto& variable : m_VarTable.m_vars)
            if (variable.m_strName == "#z") variable.m_strExp = "\"" + ledger + "\"";
    }
    bool CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                      int& type) override {
        const int answer = EvaluateLedgerFunction(this, name, arguments, value, type);
        if (answer != 0) return answer > 0;
        return CCaculateChild::CallFunction(name, arguments, value, type);
    }
};

// Runs the formulas of a sheet, `names` side by side for every code of the chart (one column each).
void RunBatch(benchmark::State& state, const std::vector<std::string>& names) {
    std::vector<std::string> formulas;
    for (const std::string& code : AccountCodes())
        for (const std::string& name : names)
            formulas.push_back(name + "(" + code + ",6)");
    std::string value;
    int type = 0;
    const std::string& ledger = Ledger(state.range(0));  // made before the timing starts
    for (auto _ : state) {
        FetchCalculator calc(ledger);
        LedgerFetchBatch batch(calc);
        double checksum = 0;
        for (const std::string& formula : formulas) {
            if (!calc.Calculate(formula, value, type)) state.SkipWithError("a formula failed");
            checksum += std::fabs(std::round(TextToDouble(value) * 100) / 100);
        }
        state.counters["checksum"] = checksum;
    }
}

// The grouped queries and the subtree sums from their rows: the least any path to the same numbers does.
void RunGrouped(benchmark::State& state, const std::vector<std::string>& queries) {
    Ledger(state.range(0));
    CDaoDatabase& db = *App().GetYearDatabase();
    const std::vector<std::string> codes = AccountCodes();
    for (auto _ : state) {
        double checksum = 0;
        for (const std::string& sql : queries) {
            std::map<std::string, double> byAccount;
            KW_Dbset set(0, 1, 1, &db);
            set.m_strTextName = {"KNO"};
            set.m_strDoubleName = {"S"};
            for (set.Open(sql); !set.IsEOF(); set.MoveNext())
                byAccount[set.m_strValue[0]] = set.m_dValue[0];
            for (const std::string& code : codes) {
                double sum = 0;
                for (auto it = byAccount.lower_bound(code);
                     it != byAccount.end() && (it->first == code || it->first.starts_with(code + "-")); ++it)
                    sum += it->second;
                checksum += std::fabs(std::round(sum * 100) / 100);
            }
        }
        state.counters["checksum"] = checksum;
    }
}

// The engine's best plan on a file without statistics: every account code found by one seek past the
// last (a skip over the index), and its lines of the period summed from one range of the covering
// index P04. Grouping the period's lines instead reads the month through P0_TT_CER with a lookup per
// line and a sort.
std::string PerCodeQuery(const std::string& sum, const std::string& conditions) {
    return "With Recursive Codes(KNO) As (Select Min(KNO) From P0 Union All Select (Select Min(KNO) From P0 "
           "Where KNO>Codes.KNO) From Codes Where KNO Is Not Null) Select KNO,(Select " +
           sum + " From P0 Indexed By P04 Where P0.KNO=Codes.KNO And MK='4' And " + conditions +
           ") As S From Codes Where KNO Is Not Null";
}
const std::string kYjmQuery = PerCodeQuery("Sum(F*MY)", "TT<='06'");
const std::string kFjQuery = PerCodeQuery("Sum(MY)", "TT='06' And CER<>'' And F=1");

void BM_YjmBatch(benchmark::State& state) {
    RunBatch(state, {"yjm"});
}
void BM_YjmGroupedQuery(benchmark::State& state) {
    RunGrouped(state, {kYjmQuery});
}
void BM_FjBatch(benchmark::State& state) {
    RunBatch(state, {"fj"});
}
void BM_FjGroupedQuery(benchmark::State& state) {
    RunGrouped(state, {kFjQuery});
}
// A sheet of both: each account's balance and its month's debits side by side.
void BM_ReportBatch(benchmark::State& state) {
    RunBatch(state, {"yjm", "fj"});
}
void BM_ReportGroupedQueries(benchmark::State& state) {
    RunGrouped(state, {kYjmQuery, kFjQuery});
}

// One formula without a batch reads its period's lines itself: a tenth of a report for scale.
void BM_Yjm20Single(benchmark::State& state) {
    std::string value;
    int type = 0;
    const std::vector<std::string> codes = AccountCodes();
    const std::string& ledger = Ledger(state.range(0));
    for (auto _ : state) {
        FetchCalculator calc(ledger);
        for (int i = 0; i < 20; ++i) {
            calc.Calculate("yjm(" + codes[static_cast<std::size_t>(i) * 10] + ",6)", value, type);
            benchmark::DoNotOptimize(value);
        }
    }
}

// A sheet of 834 stepped with 下一个 cell by cell: every account's balance and its month's debits
// side by side for the first codes of the chart (the busiest account among them), each click timed.
std::vector<std::string> SheetCodes() {
    std::vector<std::string> codes = AccountCodes();
    codes.resize(std::min<std::size_t>(codes.size(), 6));
    return codes;
}

// The slowest click of a walk, in milliseconds of CPU time of the thread.
class SlowestClick {
  public:
    void Start() { start_ = Now(); }
    void Stop() { slowest_ = std::max(slowest_, Now() - start_); }
    double Milliseconds() const { return slowest_ * 1e3; }

  private:
    static double Now() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double start_ = 0, slowest_ = 0;
};

// Six lowest-level accounts spread over the chart: each click reads a few hundred lines at 10^5, so
// the walk's own work per click (its advance, the formula, the ledger's version) shows.
std::vector<std::string> LeafSheetCodes() {
    const std::vector<std::string> leaves = bench::LeafCodes();
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < 6; ++i)
        codes.push_back(leaves[(i * 29 + 1) % leaves.size()]);
    return codes;
}

void SheetSteps(benchmark::State& state, const std::vector<std::string>& codes) {
    std::string value;
    int type = 0;
    const std::string& ledger = Ledger(state.range(0));
    for (auto _ : state) {
        FetchCalculator calc(ledger);
        LedgerFetchBatch batch(calc);
        batch.StepByStep(true);
        SlowestClick click;
        double checksum = 0;
        for (const std::string& code : codes)
            for (const char* name : {"yjm", "fj"}) {
                click.Start();
                if (!calc.Calculate(std::string(name) + "(" + code + ",6)", value, type))
                    state.SkipWithError("a formula failed");
                click.Stop();
                checksum += std::fabs(std::round(TextToDouble(value) * 100) / 100);
            }
        state.counters["checksum"] = checksum;
        state.counters["slowest_ms"] = click.Milliseconds();
    }
}
// The same cells, each by the one statement over its account's range of the covering index.
void SheetCellStatements(benchmark::State& state, const std::vector<std::string>& codes) {
    Ledger(state.range(0));
    CDaoDatabase& db = *App().GetYearDatabase();
    for (auto _ : state) {
        SlowestClick click;
        double checksum = 0;
        for (const std::string& code : codes)
            for (const std::string& sum : {std::string("Total(F*MY)"), std::string("Total(MY)")}) {
                const bool balance = sum == "Total(F*MY)";
                click.Start();
                platform::Statement cell(
                    db, "Select " + sum + " From P0 Indexed By P04 Where KNO>=? And KNO<? And MK='4' And " +
                            (balance ? "TT<='06'" : "TT='06' And CER<>'' And F=1"));
                cell.bind(1, code).bind(2, code + ".");
                cell.step();
                checksum += std::fabs(std::round(cell.real(0) * 100) / 100);
                click.Stop();
            }
        state.counters["checksum"] = checksum;
        state.counters["slowest_ms"] = click.Milliseconds();
    }
}

void BM_SheetSteps(benchmark::State& state) {
    SheetSteps(state, SheetCodes());
}
void BM_SheetCellStatements(benchmark::State& state) {
    SheetCellStatements(state, SheetCodes());
}
void BM_LeafSheetSteps(benchmark::State& state) {
    SheetSteps(state, LeafSheetCodes());
}
void BM_LeafCellStatements(benchmark::State& state) {
    SheetCellStatements(state, LeafSheetCodes());
}

// 834's 下一个: the first step of a report calculation evaluates one cell inside the walk's batch,
// which expects one cell at a time until the run.
void BM_OneCellStep(benchmark::State& state) {
    std::string value;
    int type = 0;
    const std::string& ledger = Ledger(state.range(0));
    for (auto _ : state) {
        // The walk's calculator and batch exist before the click (834 makes them when it opens).
        state.PauseTiming();
        auto calc = std::make_unique<FetchCalculator>(ledger);
        auto batch = std::make_unique<LedgerFetchBatch>(*calc);
        batch->StepByStep(true);
        state.ResumeTiming();
        if (!calc->Calculate("yjm(1001,6)", value, type)) state.SkipWithError("the formula failed");
        state.counters["checksum"] = std::round(TextToDouble(value) * 100) / 100;
        state.PauseTiming();
        batch.reset();
        calc.reset();
        state.ResumeTiming();
    }
}
// The same cell's number by one statement over the account's lines.
void BM_OneCellStatement(benchmark::State& state) {
    Ledger(state.range(0));
    CDaoDatabase& db = *App().GetYearDatabase();
    for (auto _ : state) {
        platform::Statement sum(
            db, "Select Total(F*MY) From P0 Where KNO>='1001' And KNO<'1001.' And MK='4' And TT<='06'");
        sum.step();
        state.counters["checksum"] = std::round(sum.real(0) * 100) / 100;
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t lines : bench::LedgerSizes())
        b->Arg(lines);
}

BENCHMARK(BM_YjmBatch)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YjmGroupedQuery)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FjBatch)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FjGroupedQuery)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBatch)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportGroupedQueries)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Yjm20Single)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetSteps)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCellStatements)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeafSheetSteps)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeafCellStatements)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCellStep)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCellStatement)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    benchmark::Initialize(&argc, argv);
    for (const std::int64_t lines : bench::LedgerSizes())
        YearFiles()[lines] = bench::CachedLedgerYearFile({lines});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
