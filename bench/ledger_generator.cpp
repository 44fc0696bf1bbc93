#include "ledger_generator.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "core/code_key.h"
#include "core/planner_statistics.h"
#include "ledger/ledger_schema.h"
#include "platform/database.h"
#include "shell/kw_app.h"
#include "vouchers/voucher_store.h"

namespace bench {
namespace {

// The framework application with the program's names, as the year files are made under it.
class GeneratorApp : public CKwApp {
  public:
    GeneratorApp() { SetProgramNames(); }
    void SetProgramNames() override {
        m_strDataExtension = "yqd";
        m_strProgramName = "Drov";
        m_strShortName = "Yq";
    }
};

std::string Digits(int value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(text.size(), width), '0') +
           text;
}

bool IsProjectKept(const std::string& code) {
    return code.size() == 10 && code.compare(0, 5, "1001-") == 0;
}

// The project subjects (kind 1 on three levels of two digits, kind 2 on one), the units, and the
// accounts' marks.
void WriteProjectCodes(CDaoDatabase& db) {
    for (int a = 1; a <= 10; ++a) {
        const std::string top = "1" + Digits(a, 2);
        db.execute("Insert Into PRG(KNO,NA,UN) Values(?,?,'')", {top, "项目" + top});
        for (int b = 1; b <= 5; ++b) {
            const std::string middle = top + Digits(b, 2);
            db.execute("Insert Into PRG(KNO,NA,UN) Values(?,?,'')", {middle, "项目" + middle});
            for (int c = 1; c <= 4; ++c) {
                const std::string leaf = middle + Digits(c, 2);
                db.execute("Insert Into PRG(KNO,NA,UN) Values(?,?,'')", {leaf, "项目" + leaf});
            }
        }
    }
    for (int a = 1; a <= 20; ++a) {
        const std::string code = "2" + Digits(a, 2);
        db.execute("Insert Into PRG(KNO,NA,UN) Values(?,?,'')", {code, "项目" + code});
    }
    for (int u = 1; u <= 30; ++u)
        db.execute("Insert Into CKDW(KNO,NA,Path) Values(?,?,'')", {Digits(u, 3), "单位" + Digits(u, 3)});
    db.execute("Update SUBT Set OP='a',K0='1',K1='2',DW='1' Where KNO Like '1001-*' And Len(KNO)=10",
               platform::dbFailOnError);
}

// Vouchers stored in one unit of work: the store's own units nest inside it.
constexpr int kVouchersPerCommit = 5000;

void WriteChart(CDaoDatabase& db, int year) {
    for (const auto& code : AccountCodes())
        db.execute(
            "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values(?,?,?,'0',?,'','0',0,0,'','','')",
            {code, "科目" + code, std::int64_t{code_key::levelOf(code)}, code.ends_with("-07") ? "1" : "0"});
    // The opening balances as the opening-balance entry writes them.
    std::int64_t n = 0;
    for (const auto& code : LeafCodes())
        db.execute(
            "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) "
            "Values(?,'01','','4',0,'上年结转',?,'101','0','0',?,?,0)",
            {std::to_string(year) + "0101", code, ++n % 2 ? std::int64_t{1} : std::int64_t{-1},
             static_cast<double>(n * 1234 % 100000) + 0.5});
}

}  // namespace

std::vector<std::string> AccountCodes() {
    std::vector<std::string> codes;
    char code[64];
    for (int a = 1; a <= 8; ++a) {
        std::snprintf(code, sizeof code, "%d%03d", a, 1);
        const std::string top = code;
        codes.push_back(top);
        for (int b = 1; b <= 3; ++b) {
            std::snprintf(code, sizeof code, "%s-%02d", top.c_str(), b);
            const std::string middle = code;
            codes.push_back(middle);
            for (int c = 1; c <= 7; ++c) {
                std::snprintf(code, sizeof code, "%s-%02d", middle.c_str(), c);
                codes.push_back(code);
            }
        }
    }
    return codes;
}

std::vector<std::string> LeafCodes() {
    std::vector<std::string> out;
    for (const auto& code : AccountCodes())
        if (code_key::levelOf(code) == 3) out.push_back(code);
    return out;
}

std::vector<std::int64_t> LedgerSizes() {
    // A list of sizes ("100000,10000000") runs those alone: one size's files can then be made by a
    // process of its own, or one size timed in fresh processes.
    if (const char* sizes = std::getenv("YQ_BENCH_SIZES"); sizes && *sizes) {
        std::vector<std::int64_t> out;
        for (const char* p = sizes; *p;) {
            char* end = nullptr;
            const long long n = std::strtoll(p, &end, 10);
            if (end == p) break;
            if (n > 0) out.push_back(n);
            p = *end == ',' ? end + 1 : end;
        }
        if (!out.empty()) return out;
    }
    const char* huge = std::getenv("YQ_BENCH_HUGE");
    if (huge && *huge == '1') return {100'000, 1'000'000, 10'000'000};
    return {100'000, 1'000'000};
}

std::int64_t MakeLedgerYearFile(const std::string& path, const LedgerShape& shape) {
    std::filesystem::remove(path);
    GeneratorApp app;
    CDaoDatabase db(path, CDaoDatabase::OpenMode::Create);
    app.CreateSystemTables(&db);
    app.InsertDefaultRows(&db, shape.year);
    UpdateLedgerSchema(&db);
    // Numbers without a voucher class: four digits a month.
    db.execute("Delete From CerCls", platform::dbFailOnError);

    auto work = std::make_unique<platform::Transaction>(db);
    WriteChart(db, shape.year);
    if (shape.projectLines) WriteProjectCodes(db);
    // A stream of its own, so the voucher lines stay those of the same seed without projects.
    std::mt19937 random(shape.seed + 1);
    std::uniform_int_distribution<int> top(1, 10), middle(1, 5), leaf(1, 4), second(1, 20), unit(1, 30);
    const auto pmRow = [&](const VoucherLine& line, std::int64_t rn, double amount) {
        // One draw per statement: the order of the draws is fixed.
        std::string first = "1" + Digits(top(random), 2);
        first += Digits(middle(random), 2);
        first += Digits(leaf(random), 2);
        const std::string secondCode = "2" + Digits(second(random), 2);
        const std::string unitCode = Digits(unit(random), 3);
        db.execute(
            "Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
            "Values(?,?,?,?,?,?,?,?,?,?,0,?,?,'101','0','0','0')",
            {line.date, line.voucher, rn, line.summary, line.code, first, secondCode, unitCode,
             line.direction, amount, line.reviewed ? "4" : "0", line.month});
    };
    std::int64_t lines = 0;
    int vouchers = 0;
    CVoucherHead head;
    std::vector<CPzLine> entry;
    const auto store = [&] {
        if (entry.empty()) return;
        if (InsertVoucherHead(head, &db) != 1) throw std::runtime_error("voucher not stored: " + head.Key());
        InsertVoucherLines(head, entry, &db);
        entry.clear();
        if (++vouchers % kVouchersPerCommit == 0) {
            work->commit();
            work = std::make_unique<platform::Transaction>(db);
        }
    };
    GenerateVoucherLines(shape.lines, shape.seed, shape.year, [&](const VoucherLine& line) {
        if (line.line == 1) {
            store();
            head.Clear();
            head.T = line.date;
            head.TT = line.month;
            head.CER = line.voucher;
            head.OPP = "101";
            head.MK = line.reviewed ? "4" : "0";
        }
        if (shape.projectLines && IsProjectKept(line.code)) {
            // Two rows adding up to the line, in whole cents.
            const auto cents = static_cast<std::int64_t>(line.amount * 100 + 0.5);
            pmRow(line, line.line * 2 - 1, static_cast<double>(cents * 2 / 5) / 100.0);
            pmRow(line, line.line * 2, static_cast<double>(cents - cents * 2 / 5) / 100.0);
        }
        CPzLine pz;
        pz.m_strSummary = line.summary;
        pz.m_strAccount = line.code;
        pz.m_nDirection = static_cast<int>(line.direction);
        pz.m_dAmount = line.amount;
        pz.m_dQuantity = line.quantity;
        entry.push_back(std::move(pz));
        ++lines;
    });
    store();
    work->commit();
    // No statistics: a user's year file has only what the program itself writes.
    return lines;
}

namespace {

// The same year after a month closing: a copy of the file without statistics, sampled as the closing
// samples it.
std::string WithStatistics(const std::string& plain, const LedgerShape& shape) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("drov-bench-ledger-v3-stat-" + std::string(shape.projectLines ? "pm-" : "") +
                         std::to_string(shape.lines));
    std::filesystem::create_directories(folder);
    const auto path = folder / (std::to_string(shape.year) + ".yqd");
    if (std::filesystem::exists(path) &&
        std::filesystem::last_write_time(path) >= std::filesystem::last_write_time(plain))
        return path.string();
    const auto partial = folder / "partial.yqd";
    std::filesystem::copy_file(plain, partial, std::filesystem::copy_options::overwrite_existing);
    {
        CDaoDatabase db(partial.string());
        RefreshPlannerStatistics(db);
    }
    std::filesystem::rename(partial, path);
    return path.string();
}

}  // namespace

std::string CachedLedgerYearFile(const LedgerShape& shape) {
    const std::string plain = CachedPlainLedgerYearFile(shape);
    const char* statistics = std::getenv("YQ_BENCH_STATS");
    return statistics && *statistics == '1' ? WithStatistics(plain, shape) : plain;
}

std::string CachedPlainLedgerYearFile(const LedgerShape& shape) {
    // The folder's name says the generator's version: a file of an earlier one is never taken for
    // this one's. The file is named by its year, as the program opens year files.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("drov-bench-ledger-v3-" + std::string(shape.projectLines ? "pm-" : "") +
                         std::to_string(shape.lines));
    std::filesystem::create_directories(folder);
    const auto path = folder / (std::to_string(shape.year) + ".yqd");
    if (std::filesystem::exists(path)) {
        try {
            CDaoDatabase db(path.string());
            if (GetSqlLong(&db, "Select Count(*) From P0 Where CER<>''") == shape.lines) return path.string();
        } catch (const platform::SqlError&) {
        }
    }
    // Made under another name and renamed when complete, so an interrupted run leaves no half file.
    const std::string partial = (folder / "partial.yqd").string();
    MakeLedgerYearFile(partial, shape);
    std::filesystem::rename(partial, path);
    return path.string();
}

std::vector<std::string> ProjectKeptAccounts() {
    std::vector<std::string> out;
    for (const auto& code : AccountCodes())
        if (IsProjectKept(code)) out.push_back(code);
    return out;
}

}  // namespace bench
