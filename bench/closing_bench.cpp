// Month closing (结账) of a grown year through the program (CloseNextMonth: the look at the month's
// vouchers, the question, the unit of work that advances the closed month and the log entry), against
// the same checks and the update written by hand once. The year files are copies of the generator's
// (bench/ledger_generator) with January's vouchers all reviewed, so January can close.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "bench_app.h"
#include "core/data_access.h"
#include "ledger/month_closing.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"
#include "platform/scripted_prompt.h"

namespace {

using bench::App;
using bench::YearFiles;

namespace fs = std::filesystem;

// A copy of the generated year whose January can close: every voucher reviewed, no month closed.
std::string ClosableCopy(std::int64_t lines) {
    const fs::path folder = fs::temp_directory_path() / ("drov-bench-closing-" + std::to_string(lines));
    fs::create_directories(folder);
    const std::string file = (folder / "2006.yqd").string();
    fs::copy_file(bench::CachedLedgerYearFile({lines}), file, fs::copy_options::overwrite_existing);
    CDaoDatabase db(file);
    for (const char* sql : {"Update CerDir Set MK='4' Where TT='01'", "Update P0 Set MK='4' Where TT='01'",
                            "Update SysTab Set MM=0"})
        db.execute(sql, platform::dbFailOnError);
    // The generator's opening rows are not balanced among themselves; one more makes them so.
    const double openings = GetSqlDouble(&db, "Select Total(F*MY) From P0 Where TT='01'");
    platform::Statement balance(db,
                                "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                                "Values('20060101','01','','4',0,'',?,'101','0','0',?,?,0)");
    balance.bind(1, bench::LeafCodes().back())
        .bind(2, std::int64_t{openings > 0 ? -1 : 1})
        .bind(3, std::abs(openings));
    balance.step();
    return file;
}

// Opens the month again, untimed, for the next round.
void Reopen(benchmark::State& state, CDaoDatabase& db) {
    state.PauseTiming();
    db.execute("Update SysTab Set MM=MM-1", platform::dbFailOnError);
    state.ResumeTiming();
}

void BM_CloseMonth(benchmark::State& state) {
    App().LogOn(YearFiles().at(state.range(0)));
    CDaoDatabase& db = *App().GetYearDatabase();
    platform::ScopedScriptedPrompt prompt;
    for (auto _ : state) {
        prompt.queueAnswer(platform::Answer::Yes);
        if (CloseNextMonth(&db) != CloseOutcome::Closed) {
            state.SkipWithError(("January did not close: " + prompt.lastText()).c_str());
            break;
        }
        Reopen(state, db);
    }
}

// The month's unreviewed vouchers, each class's count against its highest number, the balance, and
// the closed month advanced in one unit of work.
void BM_CloseMonthRaw(benchmark::State& state) {
    App().LogOn(YearFiles().at(state.range(0)));
    CDaoDatabase& db = *App().GetYearDatabase();
    const bool classes = GetSqlLong(&db, "Select Count(*) From CerCls") > 0;
    const std::string length =
        classes ? std::to_string(GetSqlLong(&db, "Select Len(Trim(CNO)) From CerCls")) : "0";
    const std::string numbers = classes ? "Select Count(*),Max(Val(Mid(CER," + length +
                                              "+1))) From CerDir "
                                              "Where TT='01' Group By Left(CER," +
                                              length + ")"
                                        : "Select Count(*),Max(Val(CER)) From CerDir Where TT='01'";
    for (auto _ : state) {
        platform::Statement unreviewed(db, "Select Count(*) From CerDir Where TT='01' And MK<>'4'");
        bool closable = unreviewed.step() && unreviewed.int64(0) == 0;
        platform::Statement gaps(db, numbers);
        while (gaps.step())
            closable = closable && gaps.int64(0) == gaps.int64(1);
        platform::Statement balance(db, "Select Total(F*MY) From P0 Where TT='01'");
        closable = closable && balance.step() && std::abs(balance.real(0)) < 0.005;
        if (!closable) {
            state.SkipWithError("January cannot close");
            break;
        }
        platform::Transaction work(db);
        db.execute("Update SysTab Set MM=MM+1", platform::dbFailOnError);
        work.commit();
        Reopen(state, db);
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t lines : bench::LedgerSizes())
        b->Arg(lines);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CloseMonth)->Apply(Sizes);
BENCHMARK(BM_CloseMonthRaw)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    benchmark::Initialize(&argc, argv);
    for (const std::int64_t lines : bench::LedgerSizes())
        YearFiles()[lines] = ClosableCopy(lines);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
