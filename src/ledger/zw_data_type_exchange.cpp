// The ledger's share of the standard interface: its sections of "Format.int" and its data files.
#include <vector>

#include "core/import_notes.h"
#include "ledger/account_subject_text.h"
#include "ledger/currency_text.h"
#include "ledger/ledger_text_import.h"
#include "ledger/zw_data_type.h"

namespace {

void AppendLines(std::string& text, std::initializer_list<const char*> lines) {
    for (const char* line : lines)
        (text += line) += '\n';
}

// Field lines of the sections: name, column, kind.
void AppendFields(std::string& text, std::initializer_list<const char*> names, int levelColumn = -1) {
    // Columns are numbered from 0 by their place in the list, so inserting a name renumbers all
    // that follow. Kind 1 is written for levelColumn and 2 for the rest; the default -1 matches no
    // column. The subject section thus gets "字段=科目代码,0,2" and then "字段=科目级次,1,1".
    text += "字段数=" + std::to_string(names.size()) + "\n";
    int column = 0;
    for (const char* name : names) {
        text += std::string("字段=") + name + "," + std::to_string(column) + "," +
                (column == levelColumn ? "1" : "2") + "\n";
        ++column;
    }
}

// Without an open year file the section is still written, with 0 levels and an empty structure.
// Widths 3, 2 and 2 give "科目结构=3,2,2".
std::string SubjectSection(CDaoDatabase* db) {
    std::vector<int> widths;
    const int levels = db ? GetSubjectLevelWidths(widths, db) : 0;
    std::string structure;
    for (int width : widths)
        structure += (structure.empty() ? "" : ",") + std::to_string(width);
    std::string text;
    AppendLines(text, {"[科目]", "文件名=会计科目.txt"});
    text += "科目级数=" + std::to_string(levels) + "\n";
    text += "科目结构=" + structure + "\n";
    AppendFields(text, {"科目代码", "科目级次", "科目名称", "科目类别", "科目方向", "科目单位", "币别"}, 1);
    return text;
}

std::string CurrencySection() {
    std::string text;
    AppendLines(text, {"[货币]", "文件名=货币.txt"});
    AppendFields(text, {"货币代码", "货币名称", "是否本位币"});
    return text;
}

std::string VoucherSection() {
    std::string text;
    AppendLines(text, {"[凭证]", "文件名=凭证.txt"});
    AppendFields(text, {"期间", "凭证日期", "凭证字", "凭证号", "摘要", "科目代码", "货币代码", "汇率",
                        "原币金额", "借方金额", "贷方金额", "数量", "单价", "制单人", "审核人", "过帐人",
                        "附单据数", "是否已过账"});
    return text;
}

// After four key columns come six groups of three: original currency, base currency and quantity.
// They run debit before credit, for the period (columns 4 to 9), the closing balance (10 to 15)
// and the opening balance (16 to 21).
std::string BalanceSection() {
    std::string text;
    AppendLines(text, {"[余额]", "文件名=余额.txt"});
    AppendFields(text, {"会计年度",     "会计期间",           "科目代码",
                        "货币代码",     "原币本期借方发生额", "本位币本期借方发生额",
                        "本期借方数量", "原币本期贷方发生额", "本位币本期贷方发生额",
                        "本期贷方数量", "原币期末借方余额",   "本位币期末借方余额",
                        "期末借方数量", "原币期末贷方余额",   "本位币期末贷方余额",
                        "期末贷方数量", "原币期初借方余额",   "本位币期初借方余额",
                        "期初借方数量", "原币期初贷方余额",   "本位币期初贷方余额",
                        "期初贷方数量"});
    return text;
}

}  // namespace

std::string CZwDataType::GetExportDescription() {
    std::string text = SubjectSection(YearDatabase()) + CurrencySection();
    // Sections describe only files the export writes.
    if (m_pVoucherExchange) text += VoucherSection() + BalanceSection();
    return text;
}

// Vouchers and balances depend on the same test as their sections in GetExportDescription; the two
// conditions must stay alike, or the description would name files that were not written.
void CZwDataType::ExportText() {
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    ExportSubjectsToText(db);
    ExportCurrencies(db);
    if (m_pVoucherExchange) {
        m_pVoucherExchange->ExportVouchersText(db);
        m_pVoucherExchange->ExportBalancesText(db);
    }
}

void CZwDataType::ImportText(const std::string& description) {
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    // The exchange object may be null here and stays owned by this module type. The openings are
    // examined after the import, because the check reads what is now stored in the year file.
    ImportLedgerText(description, m_pVoucherExchange.get(), db);
    // Openings that do not balance are stored as they came, and worth a look.
    CImportNotes::Add(UnbalancedOpeningsText(db));
}
