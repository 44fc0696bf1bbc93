// The project and unit books against the bare statements giving the same figures, on the generated
// year files whose accounts under "1001" are kept by project and unit (two PM rows per line): 10^5 and
// 10^6 voucher lines, 10^7 with YQ_BENCH_HUGE=1. The balance table's side is its read path (the listed
// project codes and QueryPmBalances; formatting the rows is the ledger balance table's own and is left
// out of both sides); the detail ledger is timed as its query and as the document the user opens.
// Every side reads through the open year's connection, as the program does.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench_app.h"
#include "book_rows.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"
#include "projects/ck_book_doc.h"
#include "projects/ck_fse_doc.h"
#include "projects/ck_pm_balance_query.h"
#include "projects/ck_pm_ledger_queries.h"

namespace {

using bench::App;

const std::string kSubject = "1001-01-01";
const std::string kStart = "20060301", kEnd = "20060930";

// The year file with PM rows of each size, made by main before the application exists.
std::map<std::int64_t, std::string>& PmFiles() {
    static std::map<std::int64_t, std::string> files;
    return files;
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t lines : bench::LedgerSizes())
        b->Arg(lines);
}

// The open year's connection on the file of the benchmark's size: both sides of every pair read
// through its warm page cache.
CDaoDatabase& Db(const benchmark::State& state) {
    App().LogOn(PmFiles().at(state.range(0)));
    return *App().GetYearDatabase();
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
    CDaoDatabase& db = Db(state);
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
    CDaoDatabase& db = Db(state);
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
    CDaoDatabase& db = Db(state);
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
    CDaoDatabase& db = Db(state);
    const std::string where = "Where JC='0' And KNO=?1 And KNO0>='1' And KNO0<'2' And MK='4'";
    for (auto _ : state) {
        platform::Statement opening(db, "Select Total(F*MY) From PM " + where + " And (TT<'03' Or CER='')");
        opening.bind(1, kSubject);
        double balance = opening.step() ? opening.real(0) : 0;
        std::vector<bench::BareBookRow> rows;
        platform::Statement detail(db, "Select T,CER,MRY,OPNO,F,MY From PM " + where +
                                           " And CER<>'' And TT>='03' And TT<='09' Order By T,CER,RN");
        detail.bind(1, kSubject);
        balance = bench::AppendRunningRows(detail, balance, rows);
        state.counters["rows"] = static_cast<double>(rows.size());
        state.counters["checksum"] = std::round(balance * 100) / 100;
    }
}

// 项目、单位明细账 as the user opens it with the same choice (first projects "1", all units, the
// ledger's entries): the stored conditions, the form, the rows with their formatted amounts and the
// form's recalculation.
const std::vector<std::string> kDocumentConditions = {"03",     "09", kSubject, "1", "1", "0", "1",
                                                      kSubject, "1",  "",       "",  "0", "0", "1"};

void BM_ProjectLedgerDocument(benchmark::State& state) {
    Db(state);
    long faults = 0;
    for (auto _ : state) {
        const long before = bench::MinorFaults();
        CCkBookDoc book;
        book.SetFormKey(1, 260, 0, "项目、单位明细账", 1);
        book.AttachForm();
        book.FormSettings() = kDocumentConditions;
        book.OnFormAttached();
        book.InitDocument();
        book.LoadData();
        state.counters["rows"] = static_cast<double>(book.m_Rows.size());
        state.counters["checksum"] = bench::ClosingBalance(book);
        faults += bench::MinorFaults() - before;
    }
    state.counters["minor_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

// What the document shows, by the engine's best plan under the document's own conditions (the account
// keeps second projects and units: every second project is "2..."): the opening debit, credit and
// balance from the covering index, then the entries in one ordered select with their running balance,
// into plain rows.
void BM_BareDocumentLedger(benchmark::State& state) {
    CDaoDatabase& db = Db(state);
    const std::string where =
        "Where JC='0' And KNO=?1 And KNO0>='1' And KNO0<'2' And KNO1>='2' And KNO1<'3' And MK='4'";
    for (auto _ : state) {
        platform::Statement opening(
            db,
            "Select Total(iif(F>0 And CER<>'',MY,0)),Total(iif(F<0 And CER<>'',MY,0)),"
            "Total(F*MY) From PM " +
                where + " And (TT<'03' Or CER='')");
        opening.bind(1, kSubject);
        opening.step();
        std::vector<bench::BareBookRow> rows{
            {{}, {}, {}, {}, opening.real(0), opening.real(1), opening.real(2)}};
        double balance = rows.front().balance;
        platform::Statement detail(db, "Select T,CER,MRY,OPNO,F,MY From PM " + where +
                                           " And CER<>'' And TT>='03' And TT<='09' Order By T,CER,RN");
        detail.bind(1, kSubject);
        balance = bench::AppendRunningRows(detail, balance, rows);
        state.counters["rows"] = static_cast<double>(rows.size());
        state.counters["checksum"] = std::round(balance * 100) / 100;
    }
}

BENCHMARK(BM_ProjectBalanceTable)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGroupedStatement)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectDetailLedger)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDetailLedger)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectLedgerDocument)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDocumentLedger)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    // The document shows a wait window while it fills its rows.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const std::int64_t lines : bench::LedgerSizes()) {
        bench::LedgerShape shape;
        shape.lines = lines;
        shape.projectLines = true;
        PmFiles()[lines] = bench::CachedLedgerYearFile(shape);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
