#include <initializer_list>

#include "ledger/ledger_schema.h"
#include "ledger/ledger_schema_layouts.h"
#include "ledger/ledger_schema_operator_fill.h"
#include "platform/database.h"
#include "platform/prompt.h"

using namespace ledger;

namespace {

constexpr ColumnLayout Flag(std::string_view name) {
    return {name, ColumnKind::Text, 1};
}

// Appends the columns the table lacks. A column that is already there is left as it is, so a file
// that went part of the way in some other manner is not refused at every log-on.
void AddColumns(CDaoDatabase* db, std::string_view table, std::initializer_list<ColumnLayout> columns) {
    for (const auto& column : columns)
        if (!FieldExists(db, table, column.name))
            db->execute(AddColumnStatement(table, column), platform::dbFailOnError);
}

void Run(CDaoDatabase* db, std::initializer_list<const char*> statements) {
    for (const char* statement : statements)
        db->execute(statement, platform::dbFailOnError);
}

bool HasProjects(CDaoDatabase* db) {
    return TableExists(db, "PRG");
}

bool LacksOperators(CDaoDatabase* db) {
    return !FieldExists(db, "P0", "OPNO");
}
void AddOperators(CDaoDatabase* db) {
    AddColumns(db, "P0", {{"OPNO", ColumnKind::Text, 3}});
    FillVoucherOperators(db);
}

bool LacksProjects(CDaoDatabase* db) {
    return !HasProjects(db);
}
void AddProjects(CDaoDatabase* db) {
    CreateProjectTables(db);
    AddColumns(db, "P0", {Flag("LY"), Flag("bz")});
    AddColumns(db, "CerDir", {Flag("bz")});
    AddColumns(db, "AutDir", {Flag("bz")});
    Run(db, {"Update P0 Set LY='0',bz='0'", "Update CerDir Set bz='0'", "Update AUTDIR Set bz='0'"});
    AddColumns(db, "SUBT", {Flag("K0"), Flag("K1"), Flag("DW")});
    Run(db, {"Update SUBT Set K0='',K1='',DW=''"});
}

bool LacksProjectQuantities(CDaoDatabase* db) {
    return HasProjects(db) && !FieldExists(db, "PM", "NU");
}
void AddProjectQuantities(CDaoDatabase* db) {
    AddColumns(db, "PM", {{"NU", ColumnKind::Double, 0}});
    Run(db, {"Update PM Set NU=0"});
    AddColumns(db, "Prg", {{"UN", ColumnKind::Text, 10}});
    Run(db, {"Update Prg Set UN=''"});
}

bool LacksUnitPaths(CDaoDatabase* db) {
    return HasProjects(db) && !FieldExists(db, "CKDW", "Path");
}
void AddUnitPaths(CDaoDatabase* db) {
    AddColumns(db, "CkDw", {{"Path", ColumnKind::Text, 255}});
    Run(db, {"Update CkDw Set Path=''"});
}

bool LacksEntryTypes(CDaoDatabase* db) {
    return !TableExists(db, "Flxz");
}
void AddEntryTypes(CDaoDatabase* db) {
    CreateTableWithIndexes(db, kFlxzLayout);
}

bool LacksEntryTypeSwitches(CDaoDatabase* db) {
    return !FieldExists(db, "Flxz", "Use0");
}
void AddEntryTypeSwitches(CDaoDatabase* db) {
    AddColumns(db, "Flxz", {Flag("Use0"), Flag("Use1")});
    Run(db, {"Update Flxz Set Use0='1',Use1='1'"});
}

// P04 holds every column of the older P03 and CER besides, so it takes P03's place rather than
// standing beside it: one index more would cost every voucher save.
bool LacksBookIndex(CDaoDatabase* db) {
    return GetSqlLong(db, "Select Count(*) From sqlite_master Where type='index' And name='P04'") == 0;
}
void AddBookIndex(CDaoDatabase* db) {
    db->execute("Drop Index If Exists P03", platform::dbFailOnError);
    for (const auto& index : kP0Layout.indexes)
        if (index.name == std::string_view("P04"))
            db->execute(CreateIndexStatement(kP0Layout, index), platform::dbFailOnError);
}

bool LacksProjectBookIndex(CDaoDatabase* db) {
    return HasProjects(db) &&
           GetSqlLong(db, "Select Count(*) From sqlite_master Where type='index' And name='PM4'") == 0;
}
void AddProjectBookIndex(CDaoDatabase* db) {
    for (const auto& index : kPmLayout.indexes)
        if (index.name == std::string_view("PM4"))
            db->execute(CreateIndexStatement(kPmLayout, index), platform::dbFailOnError);
}

struct UpgradeStep {
    bool (*needed)(CDaoDatabase*);
    const char* message;  // announced before the change; none for a silent step
    void (*apply)(CDaoDatabase*);
    bool lastWhenRun;  // a freshly made table needs none of the steps after it
};

// In order. Each step tests its own condition only, so one log-on may run several.
constexpr UpgradeStep kUpgradeSteps[] = {
    {LacksOperators, "该年度数据需要升级！", AddOperators, false},
    {LacksProjects, "该年度数据需要升级：支持分项目、单位核算！", AddProjects, false},
    {LacksProjectQuantities, "该年度数据需要升级：支持分项目的数量核算！", AddProjectQuantities, false},
    {LacksUnitPaths, "该年度数据需要升级：支持单位的账套位置！", AddUnitPaths, false},
    {LacksBookIndex, nullptr, AddBookIndex, false},
    {LacksProjectBookIndex, nullptr, AddProjectBookIndex, false},
    {LacksEntryTypes, "该年度数据需要升级：支持分录类型定义！", AddEntryTypes, true},
    {LacksEntryTypeSwitches, nullptr, AddEntryTypeSwitches, false},
};

}  // namespace

void UpgradeLedgerTables(CDaoDatabase* db) {
    for (const auto& step : kUpgradeSteps) {
        if (!step.needed(db)) continue;
        if (step.message) platform::prompt().message(step.message, platform::Icon::Information);
        // A step is one unit of work: a failure leaves the file as the step found it, never half-upgraded.
        platform::Transaction work(*db);
        step.apply(db);
        work.commit();
        if (step.lastWhenRun) return;
    }
}
