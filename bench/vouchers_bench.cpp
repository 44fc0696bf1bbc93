// Speed of the voucher text exchange over a year of many lines: each file is written from one
// grouped or joined query, whatever the number of accounts and vouchers. And the voucher window's save
// of changed vouchers in a grown year (bench/ledger_generator, 10^6 lines).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_app.h"
#include "core/data_access.h"
#include "core/op_log.h"
#include "ledger/ledger_schema.h"
#include "ledger_generator.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/voucher_head.h"
#include "vouchers/voucher_store.h"
#include "vouchers/voucher_text.h"

namespace {

// A year file of `accounts` accounts with two sub-accounts each and `vouchers` vouchers of four lines.
std::unique_ptr<CDaoDatabase> yearFile(int accounts, int vouchers) {
    const auto folder = std::filesystem::temp_directory_path() / "drov-bench-vouchers";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    auto db = std::make_unique<CDaoDatabase>((folder / "2006.yqd").string(), CDaoDatabase::OpenMode::Create);
    db->execute("Create Table SysTab(PY Long,MM Long)", platform::dbFailOnError);
    db->execute("Insert Into SysTab Values(2006,0)", platform::dbFailOnError);
    CreateLedgerTables(db.get());
    platform::Transaction work(*db);
    for (int a = 0; a < accounts; ++a)
        for (const std::string& code :
             {std::to_string(1001 + a), std::to_string(1001 + a) + "-01", std::to_string(1001 + a) + "-02"})
            db->execute("Insert Into Subt(KNO,NA,CLAS,FZ,FZN) Values('" + code + "','科目',1,'0','')",
                        platform::dbFailOnError);
    for (int v = 0; v < vouchers; ++v) {
        CVoucherHead head;
        head.TT = (v % 12 < 9 ? "0" : "") + std::to_string(v % 12 + 1);
        head.T = "2006" + head.TT + "10";
        head.CER = std::to_string(10000 + v / 12).substr(1);
        head.OPP = "101";
        head.MK = "4";
        db->execute("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values('" + head.T + "','" + head.TT +
                        "','" + head.CER + "','101','102',0,'0','4','0')",
                    platform::dbFailOnError);
        std::vector<CPzLine> lines(4);
        for (int i = 0; i < 4; ++i) {
            lines[i].m_strSummary = "摘要";
            lines[i].m_strAccount = std::to_string(1001 + (v + i) % accounts) + (i % 2 ? "-01" : "-02");
            lines[i].m_nDirection = i < 2 ? 1 : -1;
            lines[i].m_dAmount = 100 + v % 7;
        }
        InsertVoucherLines(head, lines, db.get());
    }
    work.commit();
    return db;
}

void BM_ExportBalancesText(benchmark::State& state) {
    auto db = yearFile(static_cast<int>(state.range(0)), 6000);
    for (auto _ : state)
        ExportBalancesText(db.get());
}
BENCHMARK(BM_ExportBalancesText)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_ExportVouchersText(benchmark::State& state) {
    auto db = yearFile(100, static_cast<int>(state.range(0)));
    for (auto _ : state)
        ExportVouchersText(db.get());
}
BENCHMARK(BM_ExportVouchersText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The description of the exported files, as the ledger writes it for codes "1001-01".
std::string ImportDescription() {
    std::string text = "[科目]\n科目结构=4,2\n[凭证]\n文件名=凭证.txt\n字段数=18\n";
    int i = 0;
    for (const char* field :
         {"期间", "凭证日期", "凭证字", "凭证号", "摘要", "科目代码", "货币代码", "汇率", "原币金额",
          "借方金额", "贷方金额", "数量", "单价", "制单人", "审核人", "过帐人", "附单据数", "是否已过账"})
        text += std::string("字段=") + field + "," + std::to_string(i++) + ",2\n";
    text += "[余额]\n文件名=余额.txt\n字段数=22\n字段=会计年度,0,2\n字段=会计期间,1,2\n字段=科目代码,2,2\n";
    for (i = 3; i < 22; ++i)
        text += "字段=值" + std::to_string(i) + "," + std::to_string(i) + ",2\n";
    return text;
}

InterchangeChart ImportChart(int accounts) {
    InterchangeChart chart;
    chart.year = 2006;
    chart.widths = {4, 2};
    for (int a = 0; a < accounts; ++a) {
        const std::string code = std::to_string(1001 + a);
        chart.accounts[code].leaf = false;
        chart.accounts[code + "-1"];
        chart.accounts[code + "-2"];
    }
    for (int m = 1; m <= 12; ++m) {
        const std::string month = (m < 10 ? "20060" : "2006") + std::to_string(m);
        chart.firstDays.push_back(month + "01");
        chart.lastDays.push_back(month + "28");
    }
    return chart;
}

// An empty year file of 2006, "target.yqd" made anew, with the tables an import stores into.
std::unique_ptr<CDaoDatabase> FreshImportTarget() {
    std::filesystem::remove("target.yqd");
    auto target = std::make_unique<CDaoDatabase>("target.yqd", CDaoDatabase::OpenMode::Create);
    target->execute("Create Table SysTab(PY Long,MM Long)", platform::dbFailOnError);
    target->execute("Insert Into SysTab Values(2006,0)", platform::dbFailOnError);
    target->execute("Create Table SysCsTab(CS Long,CSN Long,CSVAL Text)", platform::dbFailOnError);
    target->execute("Insert Into SysCsTab Values(4,1,'20060101')", platform::dbFailOnError);
    target->execute("Create Table OPR(OPNO Text,NA Text,PSD Text)", platform::dbFailOnError);
    CreateLedgerTables(target.get());
    return target;
}

// 10^5 voucher lines imported into an empty year: every line read and checked in one pass over the
// text (no query per line), then stored through prepared statements.
void BM_ImportVouchersText(benchmark::State& state) {
    const int accounts = 100;
    {
        auto source = yearFile(accounts, static_cast<int>(state.range(0)) / 4);
        ExportVouchersText(source.get());
        ExportBalancesText(source.get());
    }
    const std::string description = ImportDescription();
    const InterchangeChart chart = ImportChart(accounts);
    long lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<CDaoDatabase> target = FreshImportTarget();
        state.ResumeTiming();
        const VoucherTextRows rows = ReadVoucherTextFiles(description, chart);
        StoreVoucherTextRows(rows, target.get());
        state.PauseTiming();
        lines = GetSqlLong(target.get(), "Select Count(*) From P0");
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ImportVouchersText)->Arg(100'000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The process's peak resident memory is measured from here on (Linux: VmHWM starts again).
void RestartPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// A voucher file of `lines` lines, ten to a voucher, written straight, in the folder of yearFile.
void WriteVoucherFile(int lines) {
    const auto folder = std::filesystem::temp_directory_path() / "drov-bench-vouchers";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    std::ofstream out(kVoucherTextFile, std::ios::binary);
    const std::string summary = platform::toGb18030("摘要");
    for (int i = 0; i < lines; ++i) {
        const int v = i / 10, month = v % 12 + 1;
        char line[256];
        std::snprintf(line, sizeof line,
                      "%d\t2006%02d10\t\t%04d\t%s\t%d%02d\t\t0\t0\t%s\t%s\t0\t0\t101\t102\t102\t0\t1\r\n",
                      month, month, v / 12 + 1, summary.c_str(), 1001 + (v + i) % 100, i % 2 + 1,
                      i % 10 < 5 ? "105.00" : "0.00", i % 10 < 5 ? "0.00" : "105.00");
        out << line;
    }
    std::ofstream(kBalanceTextFile, std::ios::binary);
}

// 10^6 voucher lines read, checked and stored in a new year: the peak resident memory of the import
// (counter peak_MB, the whole process's), which holds the file's lines one at a time.
void BM_ImportVouchersTextMemory(benchmark::State& state) {
    WriteVoucherFile(static_cast<int>(state.range(0)));
    const std::string description = ImportDescription();
    const InterchangeChart chart = ImportChart(100);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<CDaoDatabase> target = FreshImportTarget();
        RestartPeakMemory();
        state.ResumeTiming();
        StoreVoucherTextRows(ReadVoucherTextFiles(description, chart), target.get());
        state.PauseTiming();
        peak = std::max(peak, PeakMemoryMb());
        if (GetSqlLong(target.get(), "Select Count(*) From P0") != state.range(0))
            state.SkipWithError("lines lost");
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ImportVouchersTextMemory)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A copy of the grown year, so that the saves leave the generator's file as it is.
std::string SaveCopy(std::int64_t lines) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("drov-bench-voucher-save-" + std::to_string(lines));
    fs::create_directories(folder);
    const fs::path file = folder / "2006.yqd";
    fs::copy_file(bench::CachedPlainLedgerYearFile({lines}), file, fs::copy_options::overwrite_existing);
    // The maker of the generated vouchers may make vouchers (right 0116).
    CDaoDatabase(file.string())
        .execute("Insert Into PWR(OPNO,PWR) Values('101','0116')", platform::dbFailOnError);
    return file.string();
}

// 10^3 unreviewed vouchers of the maker 101, each opened in the voucher document (untimed), its first
// summary changed and saved: the delete and insert of the header and lines in one unit of work.
void BM_SaveChangedVouchers(benchmark::State& state) {
    const std::string file = SaveCopy(state.range(0));
    bench::App().LogOn(file);
    CKwOpLog::BeginWork("");
    CDaoDatabase* db = bench::App().GetYearDatabase();
    platform::ScopedScriptedPrompt prompt;
    std::vector<std::string> keys;
    platform::Statement chosen(*db,
                               "Select TT||'_'||CER From CerDir Where OPN='' And OPP='101' Order By TT,CER "
                               "Limit 1000");
    while (chosen.step())
        keys.push_back(chosen.text(0));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const std::string& key : keys) {
            state.PauseTiming();
            CKwzwpzDoc doc;
            doc.SetFormKey(0, 100, 0, "记账凭证", 1);
            doc.AttachForm();
            doc.OpenWithArguments({key});
            doc.InitDocument();
            doc.LoadData();
            doc.SetCell(0, pz_column::kSummary, "改" + std::to_string(round));
            state.ResumeTiming();
            if (!doc.SaveData(false)) {
                state.SkipWithError(("not saved: " + key + " " + prompt.lastText()).c_str());
                return;
            }
        }
    }
    state.counters["vouchers"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_SaveChangedVouchers)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
