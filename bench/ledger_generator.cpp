#include "ledger_generator.h"

#include <filesystem>

#include "core/code_key.h"
#include "ledger/ledger_schema.h"
#include "platform/database.h"
#include "shell/kw_app.h"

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

std::int64_t MakeLedgerYearFile(const std::string& path, const LedgerShape& shape) {
    std::filesystem::remove(path);
    GeneratorApp app;
    CDaoDatabase db(path, CDaoDatabase::OpenMode::Create);
    app.CreateSystemTables(&db);
    app.InsertDefaultRows(&db, shape.year);
    UpdateLedgerSchema(&db);

    platform::Transaction work(db);
    for (const auto& code : AccountCodes())
        db.execute(
            "Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values(?,?,?,'0','0','','0',0,0,'','','')",
            {code, "科目" + code, std::int64_t{code_key::levelOf(code)}});
    std::int64_t lines = 0;
    std::string lastVoucher;
    GenerateVoucherLines(shape.lines, shape.seed, shape.year, [&](const VoucherLine& line) {
        db.execute(
            "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
            "Values(?,?,?,?,?,?,?,?,'4',?,'101','0','0')",
            {line.date, line.voucher, line.line, line.summary, line.code, line.direction, line.amount,
             line.quantity, line.month});
        if (line.line == 1)
            db.execute(
                "Insert Into CERDIR(T,CER,OPP,OPN,PN,LY,MK,TT,bz) Values(?,?,'101','101',0,'0','4',?,'0')",
                {line.date, line.voucher, line.month});
        ++lines;
    });
    work.commit();
    db.execute("Analyze", platform::dbFailOnError);
    return lines;
}

std::string CachedLedgerYearFile(const LedgerShape& shape) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("drov-bench-ledger-" + std::to_string(shape.lines) + ".yqd");
    if (std::filesystem::exists(path)) {
        try {
            CDaoDatabase db(path.string());
            if (GetSqlLong(&db, "Select Count(*) From P0") == shape.lines) return path.string();
        } catch (const platform::SqlError&) {
        }
    }
    MakeLedgerYearFile(path.string(), shape);
    return path.string();
}

}  // namespace bench
