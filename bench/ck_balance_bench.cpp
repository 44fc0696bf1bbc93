// The project and unit balance table (row 106 on an account kept by project and unit) against the bare
// grouped statement giving the same figures, on the generated year file of 10^6 voucher lines whose
// accounts under "1001" are kept by project and unit (two PM rows per line). The table's side is its
// read path: the listed project codes and QueryPmBalances; formatting the rows is the ledger balance
// table's own and is left out of both sides.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "projects/ck_fse_doc.h"
#include "projects/ck_pm_balance_query.h"

namespace {

const std::string kSubject = "1001-01-01";
const std::string kStart = "20060301", kEnd = "20060930";

std::int64_t Lines() {
    const char* text = std::getenv("YQ_BENCH_LINES");
    const int lines = text ? TextToInt(text) : 0;
    return lines > 0 ? lines : 1'000'000;
}

const std::string& YearFile() {
    static const std::string path = [] {
        bench::LedgerShape shape;
        shape.lines = Lines();
        shape.projectLines = true;
        return bench::CachedLedgerYearFile(shape);
    }();
    return path;
}

// Debit, credit and balance of every code in cents, summed: both sides must agree to the cent.
std::int64_t Checksum(const std::vector<double>& debit, const std::vector<double>& credit,
                      const std::vector<double>& balance) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < debit.size(); ++i)
        sum += std::llround(debit[i] * 100) + 3 * std::llround(credit[i] * 100) +
               7 * std::llround(balance[i] * 100);
    return sum;
}

// Every first project of the subject, all levels, March to September.
void BM_ProjectBalanceTable(benchmark::State& state) {
    CDaoDatabase db(YearFile());
    std::int64_t checksum = 0;
    std::size_t codesListed = 0;
    for (auto _ : state) {
        std::vector<std::string> codes, names;
        ListBalanceCodes(&db, pmGroupFirst, "1", true, codes, names);
        PmBalanceQuery query;
        query.selection.account = kSubject;
        query.startDate = kStart;
        query.endDate = kEnd;
        BalanceSums sums;
        int shown = 0;
        QueryPmBalances(query, &db, shown, codes, names, sums);
        checksum = Checksum(sums[sumDebit], sums[sumCredit], sums[sumBalance]);
        codesListed = codes.size();
    }
    state.counters["checksum"] = static_cast<double>(checksum);
    state.counters["codes"] = static_cast<double>(codesListed);
}

// One statement: the subject's PM rows grouped by first project, joined to the project codes they lie
// under, summed per code.
void BM_BareGroupedStatement(benchmark::State& state) {
    CDaoDatabase db(YearFile());
    const char* sql =
        "Select P.KNO,Sum(G.D),Sum(G.C),Sum(G.B) From PRG P Join "
        "(Select KNO0,Sum(iif(F>0 And T>=?1 And CER<>'',MY,0)) As D,Sum(iif(F<0 And T>=?1 And CER<>'',MY,0)) "
        "As C,"
        "Sum(F*MY) As B From PM Where JC='0' And KNO=?3 And MK='4' And T<=?2 Group By KNO0) G "
        "On substr(G.KNO0,1,length(P.KNO))=P.KNO Where P.KNO>'1' And P.KNO<'2' Group By P.KNO Order By P.KNO";
    std::int64_t checksum = 0;
    std::size_t codesListed = 0;
    for (auto _ : state) {
        platform::Statement rows(db, sql);
        rows.bind(1, kStart).bind(2, kEnd).bind(3, kSubject);
        std::vector<double> debit, credit, balance;
        while (rows.step()) {
            debit.push_back(rows.real(1));
            credit.push_back(rows.real(2));
            balance.push_back(rows.real(3));
        }
        checksum = Checksum(debit, credit, balance);
        codesListed = debit.size();
    }
    state.counters["checksum"] = static_cast<double>(checksum);
    state.counters["codes"] = static_cast<double>(codesListed);
}

BENCHMARK(BM_ProjectBalanceTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGroupedStatement)->Unit(benchmark::kMillisecond);

}  // namespace
