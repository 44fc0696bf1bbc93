#include "shell/operator_store.h"

#include <algorithm>

#include "core/loaded_copy.h"
#include "core/number_text.h"
#include "core/op_log.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"
#include "shell/logon_operators.h"
#include "ui/list_padded_number.h"

using platform::dbFailOnError;
using platform::sqlQuote;

namespace {

constexpr int kOperatorManagement = 10;
constexpr int kPasswordChange = 3;
constexpr std::string_view kOperatorKind = "OPR";

struct RefusalText {
    OperatorRefusal refusal;
    std::string_view text;
};

constexpr RefusalText kRefusalTexts[] = {
    {OperatorRefusal::CodeBelow101, "代码应不小于101，请重输！"},
    {OperatorRefusal::EmptyName, "姓名不能为空，请重输！"},
    {OperatorRefusal::NameTooLong, "姓名不能超过8个字节（4个汉字），请重输！"},
    {OperatorRefusal::CodeExists, "该代码已存在，请重输！"},
};

std::string OperatorText(std::string_view name, std::string_view code) {
    return std::string(name) + "(" + std::string(code) + ")";
}

}  // namespace

std::string_view OperatorRefusalText(OperatorRefusal refusal) {
    const auto entry = std::ranges::find(kRefusalTexts, refusal, &RefusalText::refusal);
    return entry == std::end(kRefusalTexts) ? std::string_view{} : entry->text;
}

bool IsOperatorCodeAllowed(std::string_view code) {
    return code >= kAdministratorCode;
}

std::string NextOperatorCode(const CStr3RecArray& operators) {
    int largest = 0;
    for (const CStr3Rec& op : operators)
        largest = std::max(largest, TextToInt(op.code));
    std::string code;
    IntToPadded(largest + 1, code, kOperatorCodeDigits, true);
    return code;
}

CStr3RecArray COperatorStore::Operators() const {
    CStr3RecArray operators;
    GetOperatorList(operators, &db_, true);
    return operators;
}

bool COperatorStore::HasPermission(std::string_view code, std::string_view permission) const {
    return OperatorHasPermission(code, permission, &db_) > 0;
}

bool COperatorStore::Exists(std::string_view code) const {
    CStr3Rec found;
    return CheckOperatorPassword(code, found, &db_);
}

OperatorRefusal CheckOperatorInput(std::string_view code, std::string_view name) {
    if (!IsOperatorCodeAllowed(code)) return OperatorRefusal::CodeBelow101;
    if (name.empty()) return OperatorRefusal::EmptyName;
    if (platform::gbkLength(name) > kOperatorNameBytes) return OperatorRefusal::NameTooLong;
    return OperatorRefusal::None;
}

// Each change is logged once it is stored: a refused or failed write (the file locked by another
// program, say) leaves no entry, and a retry that succeeds leaves exactly one.
OperatorRefusal COperatorStore::Add(std::string_view code, std::string_view name) {
    // The code is looked up under the write lock: two operators adding one code store one row, and
    // an import that replaced the file is told as the import, not as a code it brought.
    platform::Transaction work(db_);
    if (Exists(code)) return OperatorRefusal::CodeExists;
    db_.execute("Insert Into OPR(OPNO,NA,PSD) Values(" + sqlQuote(code) + "," + sqlQuote(name) + ",'')",
                dbFailOnError);
    work.commit();
    CKwOpLog(kOperatorManagement, "增加操作员：" + OperatorText(name, code));
    return OperatorRefusal::None;
}

OperatorRefusal COperatorStore::Modify(std::string_view oldCode, std::string_view newCode,
                                       std::string_view name, const std::string* loadedName) {
    // Permissions, module references and the operator move together, or the operator would lose
    // his permissions or his vouchers would name a code nobody has.
    platform::Transaction work(db_);
    // Read again under the write lock: a gone operator's references must not move to a new code.
    CStr3Rec stored;
    const bool gone = !CheckOperatorPassword(oldCode, stored, &db_);
    if (gone || (loadedName && stored.name != *loadedName))
        throw StoreRefusal(StaleRecordText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                           "操作员(" + std::string(oldCode) + ")"));
    if (newCode != oldCode && Exists(newCode)) return OperatorRefusal::CodeExists;
    if (newCode != oldCode) {
        db_.execute("Update PWR Set Opno=" + sqlQuote(newCode) + " Where Opno=" + sqlQuote(oldCode),
                    dbFailOnError);
        app_.RenameCode(&db_, kOperatorKind, oldCode, newCode);
    }
    db_.execute("Update OPR Set Opno=" + sqlQuote(newCode) + ",Na=" + sqlQuote(name) +
                    " Where Opno=" + sqlQuote(oldCode),
                dbFailOnError);
    work.commit();
    CKwOpLog(kOperatorManagement,
             "修改操作员(" + std::string(oldCode) + ")为：" + OperatorText(name, newCode));
    return OperatorRefusal::None;
}

bool COperatorStore::Delete(std::string_view code, std::string_view name) {
    platform::Transaction work(db_);
    // Read again under the write lock: only the operator as the list showed him goes, and only while
    // nothing names him.
    CStr3Rec stored;
    const bool gone = !CheckOperatorPassword(code, stored, &db_);
    if (gone || stored.name != name)
        throw StoreRefusal(StaleRecordDeleteText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed,
                                                 "操作员(" + std::string(code) + ")"));
    if (!app_.IsCodeFree(&db_, kOperatorKind, code)) return false;
    db_.execute("Delete From OPR Where Opno=" + sqlQuote(code), dbFailOnError);
    db_.execute("Delete From PWR Where Opno=" + sqlQuote(code), dbFailOnError);
    work.commit();
    CKwOpLog(kOperatorManagement, "删除操作员：" + OperatorText(name, code));
    return true;
}

void COperatorStore::SetPermission(std::string_view code, std::string_view name, std::string_view permission,
                                   bool granted, std::string_view itemText) {
    const std::string who = "(" + std::string(code) + ")";
    platform::Transaction work(db_);
    // Read again under the write lock: a right of an operator deleted meanwhile would wait in PWR for
    // whoever is given his code next, and one made under the code meanwhile is not the one listed.
    CStr3Rec stored;
    const bool gone = !CheckOperatorPassword(code, stored, &db_);
    if (gone || stored.name != name)
        throw StoreRefusal(
            StaleRecordText(gone ? LoadedCopy::State::Gone : LoadedCopy::State::Changed, "操作员" + who));
    if (HasPermission(code, permission) == granted) return;
    if (granted)
        db_.execute("Insert Into PWR(OPNO,PWR) Values(" + sqlQuote(code) + "," + sqlQuote(permission) + ")",
                    dbFailOnError);
    else
        db_.execute("Delete From PWR Where OPNO=" + sqlQuote(code) + " And PWR=" + sqlQuote(permission),
                    dbFailOnError);
    work.commit();
    CKwOpLog(kOperatorManagement, granted ? "为操作员" + who + "授权：" + std::string(itemText)
                                          : "取消操作员" + who + "的操作权：" + std::string(itemText));
}

void COperatorStore::SetPassword(std::string_view code, std::string_view password) {
    const std::string value = password.empty() ? std::string("NULL") : sqlQuote(password);
    db_.execute("Update OPR Set PSD=" + value + " Where OPNO=" + sqlQuote(code), dbFailOnError);
    CKwOpLog(kPasswordChange,
             "操作员(" + std::string(code) + ")" + (password.empty() ? "取消口令" : "设置口令"));
}
