// Speed of the paths every module leans on: formula evaluation, reading a table through the
// run-time recordset, copying rows between year files, and GBK byte counting.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/calculator.h"
#include "core/code_references.h"
#include "core/data_access.h"
#include "core/number_text.h"
#include "platform/gbk.h"

namespace {

// Runs shared routines over generated input, either throwaway database files or strings held in
// memory. The database cases take a path from tempFile, which first deletes any earlier file of
// that name, and fill their source table with fillSubt, so they start from known rows. That
// preparation happens ahead of the loop or with the clock paused. Results go through DoNotOptimize
// so that the compiler can't drop the work.
std::string tempFile(const std::string& name) {
    auto path = std::filesystem::temp_directory_path() / ("drov-bench-" + name);
    std::filesystem::remove(path);
    return path.string();
}

// Row i gets the code 1000 + i followed by -01, i * 1.25 as MY and i as N: row 3 is 1003-01 with
// 3.75. The insert names no columns, so its values must follow the order of the Create Table.
void fillSubt(CDaoDatabase& db, int rows) {
    db.execute("Create Table Subt (KNO Char(20), NA Char(40), MY Double, N Long)", platform::dbFailOnError);
    platform::Transaction work(db);
    for (int i = 0; i < rows; ++i)
        db.execute("Insert Into Subt Values('" + std::to_string(1000 + i) + "-01','科目名称" +
                       std::to_string(i) + "'," + std::to_string(i * 1.25) + "," + std::to_string(i) + ")",
                   platform::dbFailOnError);
    work.commit();
}

void BM_CalculateFormula(benchmark::State& state) {
    CCaculate calculator;
    std::string value;
    int type = 0;
    for (auto _ : state) {
        // 3 * 9.5 / 2 = 14.25 exceeds 10, so iif yields round(1, 2) = 1, and 2^10 brings the
        // result to 1025.
        calculator.Calculate("iif(3*(4+5.5)/2>10, round(1/3*3,2), len(\"记账凭证\")) + 2^10", value, type);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_CalculateFormula);

void BM_RecordsetScan(benchmark::State& state) {
    std::string path = tempFile("scan.yqd");
    CDaoDatabase db(path, CDaoDatabase::OpenMode::Create);
    fillSubt(db, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The counts 1, 1, 2 match the long, double and text name lists set below; m_dValue[0] is
        // therefore MY.
        KW_Dbset set(1, 1, 2, &db);
        set.m_strLongName = {"N"};
        set.m_strDoubleName = {"MY"};
        set.m_strTextName = {"KNO", "Expr1004"};
        set.Open("Select KNO, NA, MY, N, Mid(NA,5) From Subt Where KNO Like '1*' Order By KNO");
        double total = 0;
        for (; !set.IsEOF(); set.MoveNext())
            total += set.m_dValue[0];
        benchmark::DoNotOptimize(total);
    }
    // Counts table rows, not rows returned: with 10,000 rows the codes run from 1000 to 10999, and
    // 2000 of them start with 1.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecordsetScan)->Arg(1000)->Arg(10000);

void BM_CopyTableRows(benchmark::State& state) {
    std::string srcPath = tempFile("src.yqd");
    CDaoDatabase src(srcPath, CDaoDatabase::OpenMode::Create);
    fillSubt(src, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::string dstPath = tempFile("dst.yqd");
        auto dst = std::make_unique<CDaoDatabase>(dstPath, CDaoDatabase::OpenMode::Create);
        // These are the columns fillSubt gives the source, so change both together.
        dst->execute("Create Table Subt (KNO Char(20), NA Char(40), MY Double, N Long)",
                     platform::dbFailOnError);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CopyTableRows(&src, dst.get(), "Subt", {"KNO"}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyTableRows)->Arg(1000);

void BM_GbkLength(benchmark::State& state) {
    const std::string text = "2006年12月 管理费用-办公费 Office supplies 记账凭证第0012号";
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::gbkLength(text));
    // The rate is over the bytes held in the string, not over the GBK length being computed.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_GbkLength);

// A change of code searching and rewriting one report formula that is a call of N arguments, each a
// fetch of 6602 (max(yjm(6602,1),yjm(6602,2),...)): linear in N, as the Big O line of the run tells.
void BM_RewriteALongCall(benchmark::State& state) {
    std::string formula = "max(";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        formula.append(i == 0 ? "" : ",").append("yjm(6602,").append(std::to_string(i % 12 + 1)).append(")");
    formula += ")";
    const code_refs::CodeChange change{code_refs::CodeKind::account, "6602", "6610",
                                       code_refs::Match::subtree};
    for (auto _ : state)
        benchmark::DoNotOptimize(code_refs::Rewrite(formula, code_refs::TextSyntax::formula, change));
    // Complexity(oN) below fits the times against this value, so it must be the number of
    // arguments.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RewriteALongCall)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

// The amounts of the busiest account's book (three per line, 38,946 lines) formatted for its cells.
void BM_FormatBookAmounts(benchmark::State& state) {
    // One pass formats 38,946 x 3 = 116,838 amounts, and the reported time is for the whole pass.
    for (auto _ : state)
        for (int line = 0; line < 38946; ++line)
            for (int cell = 0; cell < 3; ++cell)
                benchmark::DoNotOptimize(FormatNumber(line * 12.345 + cell * 1000.01, 0, 0, 2));
}
BENCHMARK(BM_FormatBookAmounts)->Unit(benchmark::kMillisecond);
