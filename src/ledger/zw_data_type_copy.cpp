// Copying the ledger's tables from another year file, and the ledger's answer to a change of the
// business-month calendar.
#include <set>
#include <utility>

#include "core/data_type.h"
#include "core/table_copy.h"
#include "ledger/account_subject.h"
#include "ledger/carry_forward.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"

using platform::sqlQuote;

namespace {

// The code is kind * 100 + group, the same number CopyFromYear builds from its arguments; tables
// lists the group's tables separated by blanks.
struct CopyGroup {
    int code;
    const char* name;
    const char* tables;
};

// Each code here is served either by a row of kKeyedTables or by a case in CopyFromYear. A group
// added to this list alone would be offered but copy nothing, because the switch ignores unknown
// codes.
constexpr CopyGroup kCopyGroups[] = {
    {100, "外币科目", "Wbt"},      {101, "外币汇率", "Wbr"},        {0, "会计科目", "Subt"},
    {1, "会计凭证类别", "CerCls"}, {2, "分录类型", "Flxz"},         {3, "会计分录模板", "AutDir AutCer"},
    {4, "会计账余额", "P0"},       {5, "凭证生成器", "PzMakerKno"}, {6, "固定资产", "Ast"},
};

// Groups copied row by row; a row whose key the target holds already stays out.
struct KeyedTable {
    int code;
    const char* table;
    std::vector<std::string> key;
};

// A generator row counts as present only when all seven key columns agree; the other tables are
// matched on a single column.
const KeyedTable kKeyedTables[] = {
    {100, "Wbt", {"WNo"}}, {1, "CerCls", {"CNo"}},
    {2, "Flxz", {"KNO"}},  {5, "PzMakerKno", {"Fn", "Rn", "FNO1", "FNO2", "FNO3", "FNO4", "FNO5"}},
    {6, "Ast", {"KNO"}},
};

constexpr int kTemplateGroup = 3;
constexpr int kAccountGroup = 0;
constexpr int kBalanceGroup = 4;
constexpr int kRateGroup = 101;

// Turns a failed copy into an exception, so that a caller such as CopyTemplates leaves before its
// commit.
void CopyKeyed(CDaoDatabase* source, CDaoDatabase* target, const char* table,
               const std::vector<std::string>& key) {
    if (!CopyTableRowsOrThrow(source, target, table, key))
        throw platform::SqlError("拷贝表“" + std::string(table) + "”失败！", table);
}

// The templates the target lacks, each with its lines. A template number the target holds already
// keeps the target's template as it is: lines of the source's template of that number would mix two
// different templates under one number.
void CopyTemplates(CDaoDatabase* source, CDaoDatabase* target) {
    // Headers and lines share one transaction, so a template is not committed without its lines.
    platform::Transaction work(*target);
    // The numbers must be read before the headers are copied; afterwards the new templates would
    // be in the set too and their lines would be skipped. If the target holds 1 and 2 and the
    // source 2 and 3, header 3 is added, the lines of 3 follow and the lines of 2 stay out.
    std::set<std::int64_t> existing;
    for (platform::Statement numbers(*target, "Select N From AUTDIR"); numbers.step();)
        existing.insert(numbers.int64(0));
    CopyKeyed(source, target, "AUTDIR", {"N"});

    constexpr int kColumns = 7;
    platform::Statement lines(*source, "Select N,RN,MRY,KNO,F,FML,FMLNU From AUTCER Order By N,RN");
    platform::Statement insert(*target, "Insert Into AUTCER(N,RN,MRY,KNO,F,FML,FMLNU) Values(?,?,?,?,?,?,?)");
    while (lines.step()) {
        if (existing.contains(lines.int64(0))) continue;
        for (int column = 0; column < kColumns; ++column) {
            // N, RN and F are carried as integers, the other four columns as text. These positions
            // follow the Select list, so a change to its order must be made here and in the Insert
            // as well.
            const bool number = column == 0 || column == 1 || column == 4;
            // Columns count from 0 when read and parameters from 1 when bound. Nulls are bound
            // explicitly, so a null stays null and no value of the previous line remains in the
            // statement.
            if (lines.isNull(column))
                insert.bindNull(column + 1);
            else if (number)
                insert.bind(column + 1, lines.int64(column));
            else
                insert.bind(column + 1, lines.text(column));
        }
        insert.step();
        insert.reset();
    }
    work.commit();
}

}  // namespace

// Fills three parallel lists: the entries at one index describe the same group.
void CZwDataType::GetCopyGroups(std::vector<int>& codes, std::vector<std::string>& names,
                                std::vector<std::string>& tableLists) {
    for (const CopyGroup& group : kCopyGroups) {
        codes.push_back(group.code);
        names.emplace_back(group.name);
        tableLists.emplace_back(group.tables);
    }
}

void CZwDataType::CopyFromYear(int kind, int group, CDaoDatabase* source, CDaoDatabase* target,
                               CStatusText* status) {
    // Kind 1 with group 1 gives 101, the exchange rates; kind 0 with group 4 gives 4, the account
    // balances.
    const int code = kind * 100 + group;
    // The status text is optional; without one the carry functions still get a callable that does
    // nothing.
    const CarryProgress progress = [status](const std::string& text) {
        if (status) status->SetStatusText(text);
    };
    for (const KeyedTable& keyed : kKeyedTables) {
        if (keyed.code != code) continue;
        CopyKeyed(source, target, keyed.table, keyed.key);
        return;
    }
    switch (code) {
        case kTemplateGroup:
            CopyTemplates(source, target);
            break;
        case kAccountGroup:
            ZwCarryAccounts(CZwSubt::ledgerMode, source, target, progress);
            break;
        case kBalanceGroup:
            // The year passed on is the target file's own, read from its SYSTAB.
            ZwCarryBalances(CZwSubt::ledgerMode, source, target,
                            static_cast<int>(GetSqlLong(target, "Select PY From SYSTAB")), progress);
            break;
        case kRateGroup:
            ZwCarryExchangeRates(source, target, progress);
            break;
        default:
            break;
    }
}

// Refuses a change when a voucher is dated between the old and the new date, both days included.
// With no year file open there is nothing to check and the change is allowed.
bool CZwDataType::CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) {
    // The dates are compared as text, which orders them correctly only when they are written year
    // first with a fixed width.
    constexpr int kYearEndRow = 13;
    // Moving the year's end later cannot move a recorded voucher out of the year.
    if (row == kYearEndRow && oldDate < newDate) return true;
    CDaoDatabase* db = YearDatabase();
    if (!db) return true;
    const std::string first = sqlQuote(newDate);
    const std::string second = sqlQuote(oldDate);
    // Either date may be the earlier one, so both orders are asked for. Moving 2024-03-31 back to
    // 2024-03-25 makes the first range cover the 25th to the 31st, while the second is empty.
    const long vouchers =
        GetSqlLong(db, "Select Count(*) From CerDir Where (T>=" + first + " And T<=" + second +
                           ") Or (T>=" + second + " And T<=" + first + ")");
    if (vouchers <= 0) return true;
    platform::prompt().message("在修改的范围内已有会计记录，修改失败!", platform::Icon::Exclamation);
    return false;
}

void CZwDataType::OnPeriodChanged(int row, const std::string& newDate, const std::string& /*oldDate*/) {
    // The opening rows carry the year's first day.
    if (row != 1) return;
    CDaoDatabase* db = YearDatabase();
    if (!db) return;
    // P0 and PM must show the same opening date, so both updates are committed together. An empty
    // Cer marks the opening rows; rows that belong to a voucher keep their dates.
    platform::Transaction work(*db);
    db->execute("Update P0 Set T=" + sqlQuote(newDate) + " Where Cer=''", platform::dbFailOnError);
    db->execute("Update PM Set T=" + sqlQuote(newDate) + " Where Cer=''", platform::dbFailOnError);
    work.commit();
}
