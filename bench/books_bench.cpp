// Speed of the book queries on a year file of many ledger lines, each against the hand-written SQL that
// gives the same figures, and of saving a voucher through the voucher store against raw inserts.
//
// The year file is made once per size through the voucher store (about 200 lowest-level accounts in a
// three-level chart, twelve months, balanced vouchers of 2 to 10 lines, one in ten unreviewed) and kept
// under the temporary folder for later runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "books/book_queries.h"
#include "core/data_access.h"
#include "core/month_calendar.h"
#include "core/sys_cs_row.h"
#include "ledger/account_subject.h"
#include "ledger/ledger_schema.h"
#include "platform/database.h"
#include "vouchers/voucher_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTop = 8, kSecond = 5, kThird = 5;
const std::string kBusy = "1001-01-01";  // every third voucher has a line on it

std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::vector<std::string> Leaves() {
    std::vector<std::string> out;
    for (int a = 1; a <= kTop; ++a)
        for (int b = 1; b <= kSecond; ++b)
            for (int c = 1; c <= kThird; ++c)
                out.push_back(std::to_string(1000 + a) + "-" + Two(b) + "-" + Two(c));
    return out;
}

fs::path Folder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / "yq-books-bench" / name;
    fs::create_directories(folder);
    return folder;
}

std::unique_ptr<CDaoDatabase> NewYearFile(const fs::path& file) {
    fs::remove(file);
    auto db = std::make_unique<CDaoDatabase>(file.string(), CDaoDatabase::OpenMode::Create);
    db->execute("Create Table SysTab(PY Long,MM Long)", platform::dbFailOnError);
    db->execute("Insert Into SysTab Values(2006,0)", platform::dbFailOnError);
    CreateSysCsTab(db.get());
    WriteDefaultMonthCalendar(db.get(), 2006);
    CreateLedgerTables(db.get());
    platform::Transaction work(*db);
    for (int a = 1; a <= kTop; ++a) {
        const std::string top = std::to_string(1000 + a);
        db->execute("Insert Into Subt(KNO,NA,CLAS,FZ,FZN) Values('" + top + "','科目',1,'0','')");
        for (int b = 1; b <= kSecond; ++b) {
            db->execute("Insert Into Subt(KNO,NA,CLAS,FZ,FZN) Values('" + top + "-" + Two(b) +
                        "','科目',2,'0','')");
            for (int c = 1; c <= kThird; ++c)
                db->execute("Insert Into Subt(KNO,NA,CLAS,FZ,FZN) Values('" + top + "-" + Two(b) + "-" +
                            Two(c) + "','科目',3,'" + (c == 5 ? "1" : "0") + "','')");
        }
    }
    work.commit();
    return db;
}

// The year file with about `lines` ledger lines, made through the voucher store.
std::unique_ptr<CDaoDatabase> LedgerFile(long lines) {
    const fs::path folder = Folder("lines-" + std::to_string(lines));
    const fs::path file = folder / "2006.yqd", done = folder / "complete";
    if (fs::exists(done)) return std::make_unique<CDaoDatabase>(file.string());
    auto db = NewYearFile(file);
    const std::vector<std::string> leaves = Leaves();
    const int sizes[] = {2, 6, 10, 10, 10, 10, 10, 10, 10};  // 26/3 lines a voucher on average
    const long vouchers = lines * 3 / 26;
    unsigned random = 12345;
    auto next = [&random] { return random = random * 1103515245u + 12345u, random >> 8; };
    std::unique_ptr<platform::Transaction> work;
    for (long v = 0; v < vouchers; ++v) {
        if (v % 5000 == 0) {
            if (work) work->commit();
            work = std::make_unique<platform::Transaction>(*db);
        }
        const int month = static_cast<int>(v * 12 / vouchers) + 1;
        const long first = (month - 1) * vouchers / 12;
        CVoucherHead head;
        head.TT = Two(month);
        head.T = "2006" + head.TT + Two(static_cast<int>(1 + (v - first) * 28 / (vouchers / 12 + 1)));
        head.CER = std::to_string(10000 + v - first + 1).substr(1);
        head.OPP = "101";
        head.MK = v % 10 == 7 ? "0" : "4";
        if (InsertVoucherHead(head, db.get()) != 1)
            throw std::runtime_error("voucher not stored: " + head.Key());
        std::vector<CPzLine> entry;
        const int n = sizes[v % 9];
        for (int i = 0; i < n; i += 2) {
            const double amount = static_cast<double>(next() % 100000) / 100 + 1;
            for (const int f : {1, -1}) {
                CPzLine line;
                line.m_strSummary = "业务摘要";
                line.m_strAccount = i == 0 && f == 1 && v % 3 == 0 ? kBusy : leaves[next() % leaves.size()];
                line.m_nDirection = f;
                line.m_dAmount = amount;
                line.m_dQuantity = line.m_strAccount.ends_with("-05") ? 1 : 0;
                entry.push_back(line);
            }
        }
        InsertVoucherLines(head, entry, db.get());
    }
    if (work) work->commit();
    db->execute("Analyze", platform::dbFailOnError);
    std::ofstream(done) << GetSqlLong(db.get(), "Select Count(*) From P0") << "\n";
    return db;
}

// Peak resident memory growth of a call, in kB (the kernel's high-water mark reset before it).
long ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}
long PeakSince(long base) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6)) - base;
    return 0;
}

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
BENCHMARK(BM_LoadBalances)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_RawBalances)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
void BM_RawBalancesBestPlan(benchmark::State& state) {
    RawBalances(state, " And TT>='03' And Cer<>'' Then ", "Where +TT<='09'");
}
BENCHMARK(BM_RawBalancesBestPlan)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LoadBookLinesBusyAccount(benchmark::State& state) {
    auto db = LedgerFile(state.range(0));
    for (auto _ : state) {
        std::vector<CZwBookLine> lines;
        benchmark::DoNotOptimize(
            ZwLoadBookLines(CZwBookLine("P0"), false, false, kBusy, "01", "12", lines, db.get()));
        state.counters["lines"] = static_cast<double>(lines.size());
    }
}
BENCHMARK(BM_LoadBookLinesBusyAccount)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_RawBookLinesBusyAccount)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::vector<CPzLine> TenLines() {
    std::vector<CPzLine> lines;
    const std::vector<std::string> leaves = Leaves();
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
    auto db = NewYearFile(Folder("save") / "store.yqd");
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
    auto db = NewYearFile(Folder("save") / "raw.yqd");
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

}  // namespace
