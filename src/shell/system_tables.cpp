// The framework's tables of every year file, their default rows and their copy into another year file.
#include <utility>

#include "core/month_calendar.h"
#include "core/print_setting.h"
#include "core/sys_cs_row.h"
#include "core/table_copy.h"
#include "platform/sql_quote.h"
#include "shell/kw_app.h"
#include "shell/parallel_lists.h"

namespace {

// The system tables in order of creation, each with its index; SysCsTab and the print settings have
// creators of their own. SQLite keeps index and table names in one space: indexes get names of theirs.
const char* const kTablesBeforeSysCsTab[] = {
    "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 CHAR(8),T13 "
    "CHAR(8))",
};
const char* const kTablesAfterSysCsTab[] = {
    "CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(10))",
    "CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))",
    "CREATE INDEX PWR_OPNO ON PWR(OPNO)",
    "CREATE TABLE KwFormList(nFlag Long,nForm Long,sFna Char(200),nOpen Long,nTopNum Long)",
    "CREATE TABLE KwFormFormula(nFlag Long,nForm Long,nCol Long,nType Long,nFact Long,nLess Long,nMore Long,"
    "sFormula Char(200))",
    "CREATE TABLE KwFormTopWord(nFlag Long,nForm Long,nCol1 Long,nRow1 Long,nCol2 Long,nRow2 Long,sWords "
    "Char(100))",
    "CREATE TABLE KwFormHeadNote(nFlag Long,nForm Long,bIsTail Long,nRow Long,nColPecent Long,bIsUse Long,"
    "bIsSystem Long,sNote Char(20),sWords Char(200))",
    "CREATE TABLE KWVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
    "Create Index KWVAR_SOFT_NO On KWVAR(nSoft,nNo)",
};

// The fixed permissions of the framework; operator 101 holds the first, operator 102 all others.
constexpr std::pair<const char*, const char*> kPermissions[] = {
    {"0001", "系统管理"},         {"0006", "数据备份"},     {"0003", "数据关系检测"},
    {"0004", "数据关系主题操纵"}, {"0005", "特殊打印设置"}, {"0007", "SQL语言数据维护"},
};

// The system tables copied from another year file, in order, each with the columns that identify a
// row: a row whose key the target holds already is left out. SysCsTab keys on the whole row, since
// its text lists keep several values under one group, item and name.
struct CopiedTable {
    const char* name;
    std::vector<std::string> key;
};

const CopiedTable kCopiedTables[] = {
    {"OPR", {"OPNO"}},
    {"PWR", {"OPNO", "PWR"}},
    {"KWFONT", {"nFlag", "sFieldMode", "nOrd"}},
    {"KWPAGESET", {"nFlag", "sFieldMode"}},
    {"FIELDWIDTH", {"NFLAG", "SFIELDMODE", "NFIELD"}},
    {"KwFormList", {"nFlag", "nForm"}},
    {"KwFormFormula", {"nFlag", "nForm", "nCol"}},
    {"KwFormTopWord", {"nFlag", "nForm", "nCol1", "nRow1"}},
    {"KwFormHeadNote", {"nFlag", "nForm", "bIsTail", "nRow", "nColPecent"}},
    {"SysCsTab", {"Cs", "CsN", "CsNa", "CsVal"}},
    {"KWVAR", {"nSoft", "nNo", "SVAR"}},
};

void ExecuteAll(CDaoDatabase* db, const auto& statements) {
    for (const char* statement : statements)
        db->execute(statement, platform::dbFailOnError);
}

}  // namespace

void CKwApp::CreateSystemTables(CDaoDatabase* db) {
    // A new file gets all its tables or none.
    platform::Transaction work(*db);
    ExecuteAll(db, kTablesBeforeSysCsTab);
    CreateSysCsTab(db);
    ExecuteAll(db, kTablesAfterSysCsTab);
    CPrintSetting::CreateTables(db);
    for (const auto& type : GetDataTypes())
        type->CreateTables(db);
    work.commit();
}

void CKwApp::InsertDefaultRows(CDaoDatabase* db, int year) {
    platform::Transaction work(*db);
    db->execute("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) VALUES('××单位','×××'," + std::to_string(year) +
                    ",0,'031','×××','')",
                platform::dbFailOnError);
    db->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')", platform::dbFailOnError);
    db->execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')", platform::dbFailOnError);
    db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0001')", platform::dbFailOnError);
    std::vector<std::string> codes, names;
    GetPermissionGroups(codes, names);
    for (std::size_t i = 1; i < codes.size(); ++i)
        db->execute("INSERT INTO PWR(OPNO,PWR) VALUES('102'," + platform::sqlQuote(codes[i]) + ")",
                    platform::dbFailOnError);
    WriteDefaultMonthCalendar(db, year);
    for (const auto& type : GetDataTypes())
        type->InsertDefaultRows(db, year);
    work.commit();
}

void CKwApp::CopySystemTables(CDaoDatabase* source, CDaoDatabase* target) {
    platform::Transaction work(*target);
    for (const auto& table : kCopiedTables) {
        // An older file may lack a table; one that both files hold must copy in full.
        if (!TableExists(source, table.name) || !TableExists(target, table.name)) continue;
        if (!CopyTableRowsOrThrow(source, target, table.name, table.key))
            throw platform::SqlError("拷贝表“" + std::string(table.name) + "”失败！", table.name);
    }
    for (const auto& type : GetDataTypes())
        type->CopyTables(source, target);
    work.commit();
}

void CKwApp::GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names) {
    codes.clear();
    names.clear();
    for (const auto& [code, name] : kPermissions) {
        codes.push_back(code);
        names.push_back(name);
    }
    for (const auto& type : GetDataTypes())
        type->GetPermissionGroups(codes, names);
    RemoveLaterDuplicates(codes, names);
    // Item rights of the modules become full codes; these are not thinned out.
    for (const auto& type : GetDataTypes()) {
        std::vector<std::string> items, itemNames;
        type->GetRightList(items, itemNames);
        itemNames.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            codes.push_back(MakePermissionCode(type->GetIndex(), items[i]));
            names.push_back(itemNames[i]);
        }
    }
}
