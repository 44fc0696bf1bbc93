// Services of the application that concern every module at once: each walks the registered module
// types in the order of the list and combines their answers.
#include "shell/kw_app.h"

#include <utility>

#include "platform/sql_quote.h"
#include "platform/unit_of_work.h"
#include "shell/parallel_lists.h"

namespace {

// The logged operations of the application itself (module 0), in the order the list is built.
constexpr std::pair<int, const char*> kOperationNames[] = {
    {0, "操作员注册"},       {1, "结束工作"},     {2, "年度文件信息"},  {3, "口令更改"},
    {5, "建新年度数据文件"}, {6, "年末转账"},     {7, "设置业务月"},    {19, "设置相关账套"},
    {8, "整理数据文件"},     {9, "整理日志文件"}, {10, "操作员管理"},   {11, "操作日志清理"},
    {12, "新建文档"},        {13, "打开文档"},    {14, "文档模板"},     {15, "文档属性"},
    {16, "文档页面设置"},    {17, "打印文档"},    {18, "套打页面设置"}, {22, "数据备份"},
    {23, "数据恢复"},
};

// A code as it stands in a statement: the number when one is given, else the quoted text.
std::string CodeValue(std::string_view code, const int* number) {
    // The pointer tells whether a number was given, so a number 0 still counts as one. With 12 the
    // value is 12 without quotes, whatever the text holds.
    return number ? std::to_string(*number) : platform::sqlQuote(code);
}

}  // namespace

CKwApp* CKwApp::Instance() {
    return dynamic_cast<CKwApp*>(CRootApp::Instance());
}

// Counts in one table after another and stops at the first that holds the code. A kind for which
// no module type names a table is therefore free.
bool CKwApp::IsCodeFree(CDaoDatabase* db, std::string_view kind, std::string_view code, const int* number) {
    const std::string value = CodeValue(code, number);
    for (const auto& type : GetDataTypes()) {
        std::vector<std::string> tables, columns;
        type->GetTableList(kind, tables, columns);
        // The lists are read as pairs, table i with column i; an entry left without its partner is
        // passed over.
        for (std::size_t i = 0; i < tables.size() && i < columns.size(); ++i) {
            if (GetSqlLong(db, "SELECT COUNT(*) from " + tables[i] + " where " + columns[i] + "=" + value) >
                0)
                return false;
        }
    }
    return true;
}

void CKwApp::RenameCode(CDaoDatabase* db, std::string_view kind, std::string_view oldCode,
                        std::string_view newCode, const int* oldNumber, const int* newNumber) {
    // Each column gets its own statement, so all of them belong to one unit of work: an error half
    // way would otherwise leave the old code in some tables and the new one in others.
    platform::RequireUnitOfWork(*db, "CKwApp::RenameCode");
    const std::string oldValue = CodeValue(oldCode, oldNumber);
    const std::string newValue = CodeValue(newCode, newNumber);
    for (const auto& type : GetDataTypes()) {
        std::vector<std::string> tables, columns;
        type->GetTableList(kind, tables, columns);
        // Rows that already hold the new value cannot be told from the renamed ones afterwards, so
        // whether it is free must be settled before, as IsCodeFree does.
        for (std::size_t i = 0; i < tables.size() && i < columns.size(); ++i)
            db->execute("update " + tables[i] + " set " + columns[i] + "=" + newValue + " where " +
                            columns[i] + "=" + oldValue,
                        platform::dbFailOnError);
    }
}

void CKwApp::GetDefaultPrintSetting(int form, const std::string& mode, CPrintSetting& setting) {
    for (const auto& type : GetDataTypes())
        type->GetDefaultPrintSetting(form, mode, setting);
}

void CKwApp::GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) {
    numbers.clear();
    names.clear();
    for (const auto& [number, name] : kOperationNames) {
        numbers.push_back(number);
        names.push_back(name);
    }
    // The types are asked after the names above are in place, so a type that appends 7 again loses
    // it in the next step and 设置业务月 stays.
    for (const auto& type : GetDataTypes())
        type->GetCommonOperationNames(numbers, names);
    // The first name of a number stays: the application's own come first.
    RemoveLaterDuplicates(numbers, names);
}

// One refusal is enough and the types after it are not asked, so no type can count on having seen
// the question.
bool CKwApp::CanChangePeriod(int row, const std::string& newDate, const std::string& oldDate) {
    for (const auto& type : GetDataTypes())
        if (!type->CanChangePeriod(row, newDate, oldDate)) return false;
    return true;
}

void CKwApp::OnPeriodChanged(int row, const std::string& newDate, const std::string& oldDate) {
    for (const auto& type : GetDataTypes())
        type->OnPeriodChanged(row, newDate, oldDate);
}

int CKwApp::EvaluateFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                             std::string& result, int& type) {
    // An answer other than 0 ends the search and is returned unchanged, so the first type that
    // gives one decides; 0 passes the name on to the next type.
    for (const auto& dataType : GetDataTypes())
        if (int answer = dataType->EvaluateFunction(calculator, name, arguments, result, type); answer != 0)
            return answer;
    return 0;
}

void CKwApp::GetSpecialPrintForms(int first, int second, std::vector<int>& forms,
                                  std::vector<std::string>& captions, int last) {
    forms.clear();
    captions.clear();
    for (const auto& type : GetDataTypes())
        type->GetSpecialPrintForms(first, second, forms, captions, last);
}
