// Speed of the book queries and of the account book document on a year file of many ledger lines,
// each against the hand-written SQL that gives the same figures, and of saving a voucher through the
// voucher store against raw inserts. The year files come from bench/ledger_generator: 10^5 and 10^6
// lines, 10^7 with YQ_BENCH_HUGE=1.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_app.h"
#include "book_rows.h"
#include "books/book_queries.h"
#include "books/zw_sanl_doc.h"
#include "core/data_access.h"
#include "core/number_text.h"
#include "ledger/account_subject.h"
#include "ledger_generator.h"
#include "platform/database.h"
#include "platform/heap_setup.h"
#include "vouchers/voucher_store.h"

namespace {

using bench::App;
using bench::PeakSince;
using bench::ResetPeak;
using bench::YearFiles;

namespace fs = std::filesystem;

const std::string kBusy = bench::kBusyAccount;

fs::path Folder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / "yq-books-bench" / name;
    fs::create_directories(folder);
    return folder;
}

std::unique_ptr<CDaoDatabase> LedgerFile(std::int64_t lines) {
    return std::make_unique<CDaoDatabase>(YearFiles().at(lines));
}

// An empty year file (chart and opening rows only) of each save benchmark, made afresh by main.
std::string SaveFile(const std::string& name) {
    return (Folder("save") / (name + ".yqd")).string();
}

std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (const std::int64_t lines : bench::LedgerSizes())
        b->Arg(lines);
}

// Peak resident memory growth of a call, in kB (the kernel's high-water mark reset before it).
CKwDataArray Chart(CDaoDatabase* db) {
    CKwDataArray accounts;
    platform::Statement rows(*db, "Select KNO,FZ From Subt Order By KNO");
    while (rows.step()) {
        CZwSubt subject(CZwSubt::ledgerMode);
        subject.SetCode(rows.text(0));
        subject.m_strValue.at(CZwSubt::sFz) = rows.text(1);
        accounts.Add(subject);
    }
    return accounts;
}

const char* const kStart = "20060301";
const char* const kEnd = "20060930";

void BM_LoadBalances(benchmark::State& state) {
    auto db = LedgerFile(state.range(0));
    const CKwDataArray chart = Chart(db.get());
    long peak = 0;
    for (auto _ : state) {
        CKwDataArray accounts = chart;
        BalanceSums sums;
        int kinds = 0;
        const long base = ResetPeak();
        benchmark::DoNotOptimize(ZwLoadBalances(CZwBookLine(), false, false, false, false, "", kStart, kEnd,
                                                "P0", db.get(), kinds, accounts, sums));
        peak = std::max(peak, PeakSince(base));
        // The lowest-level accounts hold every line once: their figures add up to the raw sides' total.
        double checksum = 0;
        for (int i = 0; i < accounts.GetSize(); ++i)
            if (accounts[i].GetCode().size() == kBusy.size())
                for (const std::size_t j : {sumDebit, sumCredit, sumBalance})
                    checksum += sums[j][static_cast<std::size_t>(i)];
        state.counters["checksum"] = checksum;
    }
    state.counters["accounts"] = chart.GetSize();
    state.counters["peak_kB"] = static_cast<double>(peak);
}
BENCHMARK(BM_LoadBalances)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The same figures per ledger account from one hand-written grouped statement: on the dates, as the
// balance table asked before, and on the months (March to September are whole business months), the
// engine's best plan: one pass over the covering index in account order.
void RawBalances(benchmark::State& state, const std::string& from, const std::string& to) {
    auto db = LedgerFile(state.range(0));
    const std::string sql = "Select KNO,Sum(Case When F>0" + from + "MY Else 0 End),Sum(Case When F>0" +
                            from + "NU Else 0 End),Sum(Case When F<0" + from +
                            "MY Else 0 End),Sum(Case When F<0" + from +
                            "NU Else 0 End),Sum(F*MY),Sum(F*NU) From P0 " + to + " And Mk='4' Group By KNO";
    for (auto _ : state) {
        std::map<std::string, double> balances;
        double checksum = 0;
        platform::Statement rows(*db, sql);
        while (rows.step()) {
            balances[rows.text(0)] = rows.real(1) + rows.real(2) + rows.real(3) + rows.real(4) + rows.real(5);
            checksum += rows.real(1) + rows.real(3) + rows.real(5);
        }
        benchmark::DoNotOptimize(balances);
        state.counters["checksum"] = checksum;
    }
}
void BM_RawBalances(benchmark::State& state) {
    RawBalances(state, std::string(" And T>='") + kStart + "' And Cer<>'' Then ",
                std::string("Where T<='") + kEnd + "'");
}
BENCHMARK(BM_RawBalances)->Apply(Sizes)->Unit(benchmark::kMillisecond);
void BM_RawBalancesBestPlan(benchmark::State& state) {
    RawBalances(state, " And TT>='03' And Cer<>'' Then ", "Where +TT<='09'");
}
BENCHMARK(BM_RawBalancesBestPlan)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// 106 for one month (June) against a seek per code: every account code found by one seek past the
// last, and its lines up to the month's end summed from one range of the covering index P04.
void BM_LoadBalancesOneMonth(benchmark::State& state) {
    auto db = LedgerFile(state.range(0));
    const CKwDataArray chart = Chart(db.get());
    for (auto _ : state) {
        CKwDataArray accounts = chart;
        BalanceSums sums;
        int kinds = 0;
        ZwLoadBalances(CZwBookLine(), false, false, false, false, "", "20060601", "20060630", "P0", db.get(),
                       kinds, accounts, sums);
        double checksum = 0;
        for (int i = 0; i < accounts.GetSize(); ++i)
            if (accounts[i].GetCode().size() == kBusy.size())
                for (const std::size_t j : {sumDebit, sumCredit, sumBalance})
                    checksum += sums[j][static_cast<std::size_t>(i)];
        state.counters["checksum"] = checksum;
    }
}
BENCHMARK(BM_LoadBalancesOneMonth)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_RawBalancesOneMonthPerCode(benchmark::State& state) {
    auto db = LedgerFile(state.range(0));
    const std::string june = " And TT>='06' And Cer<>'' Then ";
    const std::string sums = "Select Sum(Case When F>0" + june + "MY Else 0 End),Sum(Case When F>0" + june +
                             "NU Else 0 End),Sum(Case When F<0" + june + "MY Else 0 End),Sum(Case When F<0" +
                             june +
                             "NU Else 0 End),Sum(F*MY),Sum(F*NU) From P0 Indexed By P04 Where KNO=? And "
                             "MK='4' And TT<='06'";
    for (auto _ : state) {
        std::map<std::string, std::array<double, 6>> figures;
        double checksum = 0;
        platform::Statement next(*db, "Select Min(KNO) From P0 Where KNO>?");
        platform::Statement code(*db, sums);
        for (std::string kno;;) {
            next.reset();
            next.bind(1, kno);
            if (!next.step() || next.isNull(0)) break;
            kno = next.text(0);
            code.reset();
            code.bind(1, kno);
            code.step();
            std::array<double, 6>& f = figures[kno];
            for (int j = 0; j < 6; ++j)
                f[static_cast<std::size_t>(j)] = code.real(j);
            checksum += f[0] + f[2] + f[4];
        }
        benchmark::DoNotOptimize(figures);
        state.counters["checksum"] = checksum;
    }
}
BENCHMARK(BM_RawBalancesOneMonthPerCode)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_LoadBookLinesBusyAccount(benchmark::State& state) {
    auto db = LedgerFile(state.range(0));
    for (auto _ : state) {
        std::vector<CZwBookLine> lines;
        benchmark::DoNotOptimize(
            ZwLoadBookLines(CZwBookLine("P0"), false, false, kBusy, "01", "12", lines, db.get()));
        state.counters["lines"] = static_cast<double>(lines.size());
    }
}
BENCHMARK(BM_LoadBookLinesBusyAccount)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The account's opening figures and its reviewed lines of the year in book order, read into plain rows.
void BM_RawBookLinesBusyAccount(benchmark::State& state) {
    auto db = LedgerFile(state.range(0));
    struct Row {
        std::string t, cer, mry, tt, opno;
        double debit, credit;
    };
    for (auto _ : state) {
        platform::Statement opening(
            *db, "Select Sum(F*MY),Count(*) From P0 Where KNO='" + kBusy + "' And Cer='' And Mk='4'");
        opening.step();
        std::vector<Row> rows;
        platform::Statement detail(
            *db, "Select T,CER,MRY,0.5*(1+F)*MY,0.5*(1-F)*MY,TT,OPNO From P0 Where KNO='" + kBusy +
                     "' And CER<>'' And Mk='4' Order By T,CER,RN");
        while (detail.step())
            rows.push_back({detail.text(0), detail.text(1), detail.text(2), detail.text(5), detail.text(6),
                            detail.real(3), detail.real(4)});
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_RawBookLinesBusyAccount)->Apply(Sizes)->Unit(benchmark::kMillisecond);

std::vector<CPzLine> TenLines() {
    std::vector<CPzLine> lines;
    const std::vector<std::string> leaves = bench::LeafCodes();
    for (int i = 0; i < 10; ++i) {
        CPzLine line;
        line.m_strSummary = "业务摘要";
        line.m_strAccount = leaves[static_cast<std::size_t>(i * 17) % leaves.size()];
        line.m_nDirection = i % 2 ? -1 : 1;
        line.m_dAmount = 100 + i / 2;
        lines.push_back(line);
    }
    return lines;
}

// Header and ten lines through the store in one unit of work, committed to disk.
void BM_SaveVoucherThroughStore(benchmark::State& state) {
    auto db = std::make_unique<CDaoDatabase>(SaveFile("store"));
    const std::vector<CPzLine> lines = TenLines();
    long n = 0;
    for (auto _ : state) {
        CVoucherHead head;
        head.TT = Two(static_cast<int>(n / 9999 % 12 + 1));
        head.T = "2006" + head.TT + "10";
        head.CER = std::to_string(10000 + n % 9999 + 1).substr(1);
        head.OPP = "101";
        head.MK = "0";
        ++n;
        platform::Transaction work(*db);
        InsertVoucherHead(head, db.get());
        InsertVoucherLines(head, lines, db.get());
        work.commit();
    }
}
BENCHMARK(BM_SaveVoucherThroughStore)->Unit(benchmark::kMicrosecond);

// The same header and lines with prepared inserts in one transaction.
void BM_SaveVoucherRaw(benchmark::State& state) {
    auto db = std::make_unique<CDaoDatabase>(SaveFile("raw"));
    const std::vector<CPzLine> lines = TenLines();
    long n = 0;
    for (auto _ : state) {
        const std::string tt = Two(static_cast<int>(n / 9999 % 12 + 1)), t = "2006" + tt + "10",
                          cer = std::to_string(10000 + n % 9999 + 1).substr(1);
        ++n;
        platform::Transaction work(*db);
        platform::Statement head(
            *db, "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(?,?,?,'101','',0,'0','0','0')");
        head.bind(1, t).bind(2, tt).bind(3, cer).step();
        platform::Statement insert(*db,
                                   "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
                                   "Values(?,?,?,'0',?,?,?,'101','0','0',?,?,0)");
        std::int64_t rn = 1;
        for (const CPzLine& line : lines) {
            insert.reset();
            insert.bind(1, t)
                .bind(2, tt)
                .bind(3, cer)
                .bind(4, rn++)
                .bind(5, line.m_strSummary)
                .bind(6, line.m_strAccount);
            insert.bind(7, static_cast<std::int64_t>(line.m_nDirection)).bind(8, line.m_dAmount).step();
        }
        work.commit();
    }
}
BENCHMARK(BM_SaveVoucherRaw)->Unit(benchmark::kMicrosecond);

// 会计账簿 (102) of the busiest account over the year, as the program opens it: the document's load
// (query, rows, formatted amounts, the form's recalculation).
void BM_BookDocumentBusyAccount(benchmark::State& state) {
    App().LogOn(YearFiles().at(state.range(0)));
    long faults = 0;
    for (auto _ : state) {
        const long before = bench::MinorFaults();
        CZwSanLDoc book;
        book.SetFormKey(1, 102, 0, "会计账簿", 1);
        book.AttachForm();
        book.OpenWithArguments({"01", "12", kBusy});
        book.InitDocument();
        book.LoadData();
        state.counters["rows"] = static_cast<double>(book.m_Rows.size());
        state.counters["checksum"] = bench::ClosingBalance(book);
        faults += bench::MinorFaults() - before;
    }
    state.counters["minor_faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BookDocumentBusyAccount)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The same book by one ordered select: the opening balance, then each reviewed line with its running
// balance, into plain rows; through the open year's connection, whose page cache the document warms.
void BM_RawBookRunningBalance(benchmark::State& state) {
    App().LogOn(YearFiles().at(state.range(0)));
    CDaoDatabase* db = App().GetYearDatabase();
    for (auto _ : state) {
        platform::Statement opening(
            *db, "Select Total(F*MY) From P0 Where KNO='" + kBusy + "' And Cer='' And Mk='4'");
        double balance = opening.step() ? opening.real(0) : 0;
        std::vector<bench::BareBookRow> rows;
        platform::Statement detail(*db, "Select T,CER,MRY,OPNO,F,MY From P0 Where KNO='" + kBusy +
                                            "' And CER<>'' And Mk='4' Order By T,CER,RN");
        balance = bench::AppendRunningRows(detail, balance, rows);
        state.counters["rows"] = static_cast<double>(rows.size());
        state.counters["checksum"] = std::round(balance * 100) / 100;
    }
}
BENCHMARK(BM_RawBookRunningBalance)->Apply(Sizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The process starts as the program does.
    platform::setUpHeap(argv);
    // The documents show a wait window while they fill their rows.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const std::int64_t lines : bench::LedgerSizes())
        YearFiles()[lines] = bench::CachedLedgerYearFile({lines});
    for (const char* name : {"store", "raw"})
        bench::MakeLedgerYearFile(SaveFile(name), {0});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
