// An account renamed while 10^3 report cells (among 10^4) name it, each in a formula: the report
// tables are read once per text column, only the named cells are written.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/ledger_code_places.h"
#include "ledger/ledger_schema.h"
#include "reports/bb_code_places.h"
#include "reports/bb_data_type.h"

namespace {

constexpr int kCells = 10000;
constexpr int kNamingCells = 1000;

struct YearFile {
    std::string path = (std::filesystem::temp_directory_path() / "drov-bench-code-references.yqd").string();
    std::unique_ptr<CDaoDatabase> db;
    YearFile() {
        std::filesystem::remove(path);
        db = std::make_unique<CDaoDatabase>(path, CDaoDatabase::OpenMode::Create);
        UpdateLedgerSchema(db.get());
        CBbDataType().CreateTables(db.get());
        db->execute(
            "CREATE TABLE KWVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
            platform::dbFailOnError);
        db->execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('6602','销售费用',1,'0','0','','0',1,0,'','',''),('6602-1','工资',2,'0','0','','0',1,0,'','',''"
            ")",
            platform::dbFailOnError);
        platform::Transaction fill(*db);
        platform::Statement insert(*db, "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(1,'1',?,?,?)");
        for (int i = 0; i < kCells; ++i) {
            const std::string formula = i % (kCells / kNamingCells) == 0
                                            ? "yjm(6602-1," + std::to_string(i % 12 + 1) + ")+fj(16602)"
                                            : "yjm(1001," + std::to_string(i % 12 + 1) + ")+fj(66021)";
            insert.bind(1, static_cast<std::int64_t>(i % 60 + 1))
                .bind(2, static_cast<std::int64_t>(i / 60 + 1))
                .bind(3, std::string_view(formula));
            insert.step();
            insert.reset();
        }
        fill.commit();
    }
    ~YearFile() {
        db.reset();
        std::filesystem::remove(path);
    }
};

bool Rename(CDaoDatabase* db, const std::string& from, const std::string& to) {
    CZwSubtEditInput input;
    input.sLevel = to;
    input.sName = "销售费用";
    std::string code;
    bool focus = false;
    return CZwSubtEdit(CZwSubt::ledgerMode, db).SaveChanged(from, input, code, focus);
}

// Each iteration renames the account and back: two commands, each carrying 10^3 formulas.
void RenameAccountNamedInReportCells(benchmark::State& state) {
    YearFile file;
    RegisterLedgerCodePlaces();
    RegisterReportCodePlaces();
    for (auto _ : state) {
        if (!Rename(file.db.get(), "6602", "6610") || !Rename(file.db.get(), "6610", "6602"))
            state.SkipWithError("the rename was refused");
    }
    state.counters["renames"] =
        benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenameAccountNamedInReportCells)->Unit(benchmark::kMillisecond);

}  // namespace
