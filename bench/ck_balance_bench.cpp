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
#include "projects/ck_pm_ledger_queries.h"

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

// One connection for both sides of every pair, so each reads through the same warm page cache.
CDaoDatabase& Db() {
    static CDaoDatabase db(YearFile());
    return db;
}

// Every first project of the subject, all levels, March to September.
void BM_ProjectBalanceTable(benchmark::State& state) {
    CDaoDatabase& db = Db();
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

// One statement: the subject's PM rows grouped by first project from the covering index PM4 (account,
// month, date, voucher, mark, codes, figures), joined to the project codes they lie under, summed per
// code.
void BM_BareGroupedStatement(benchmark::State& state) {
    CDaoDatabase& db = Db();
    const char* sql =
        "Select P.KNO,Sum(G.D),Sum(G.C),Sum(G.B) From PRG P Join "
        "(Select KNO0,Sum(iif(F>0 And T>=?1 And CER<>'',MY,0)) As D,Sum(iif(F<0 And T>=?1 And CER<>'',MY,0)) "
        "As C,"
        "Sum(F*MY) As B From PM Indexed By PM4 Where JC='0' And KNO=?3 And MK='4' And T<=?2 Group By KNO0) G "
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

// The detail ledger (明细账) of the subject for the first projects beginning "1", March to September.
const CkPmSelection kDetail{kSubject, {"1", ""}, "", false};

void BM_ProjectDetailLedger(benchmark::State& state) {
    CDaoDatabase& db = Db();
    for (auto _ : state) {
        std::vector<CZwBookLine> lines;
        QueryPmLedger(kDetail, "03", "09", lines, &db);
        state.counters["rows"] = static_cast<double>(lines.size());
        state.counters["checksum"] = lines.empty() ? 0 : std::round(lines.back().m_dBalance * 100) / 100;
    }
}

// The same lines by the engine's best plan on the year file's indexes: the opening sum from the
// covering index, then one ordered select of the entries with their running balance.
void BM_BareDetailLedger(benchmark::State& state) {
    CDaoDatabase& db = Db();
    struct Row {
        std::string t, cer, mry, opno;
        double debit, credit, balance;
    };
    const std::string where = "Where JC='0' And KNO=?1 And KNO0>='1' And KNO0<'2' And MK='4'";
    for (auto _ : state) {
        platform::Statement opening(db, "Select Total(F*MY) From PM " + where + " And (TT<'03' Or CER='')");
        opening.bind(1, kSubject);
        double balance = opening.step() ? opening.real(0) : 0;
        std::vector<Row> rows;
        platform::Statement detail(db, "Select T,CER,MRY,OPNO,F,MY From PM " + where +
                                           " And CER<>'' And TT>='03' And TT<='09' Order By T,CER,RN");
        detail.bind(1, kSubject);
        while (detail.step()) {
            const double amount = detail.real(5) * static_cast<double>(detail.int64(4));
            balance += amount;
            rows.push_back({detail.text(0), detail.text(1), detail.text(2), detail.text(3),
                            amount > 0 ? amount : 0, amount < 0 ? -amount : 0, balance});
        }
        state.counters["rows"] = static_cast<double>(rows.size());
        state.counters["checksum"] = std::round(balance * 100) / 100;
    }
}

BENCHMARK(BM_ProjectBalanceTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGroupedStatement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectDetailLedger)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDetailLedger)->Unit(benchmark::kMillisecond);

}  // namespace
