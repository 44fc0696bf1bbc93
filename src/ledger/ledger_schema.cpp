#include "ledger/ledger_schema.h"

#include <sqlite3.h>

#include <string>

#include "ledger/ledger_schema_layouts.h"
#include "platform/database.h"

using namespace ledger;

namespace {

// A new year file's ledger tables in their order of creation, each followed by its indexes.
const TableLayout* const kLedgerTablesBeforeProjects[] = {&kSubtLayout, &kP0Layout, &kFlxzLayout};
const TableLayout* const kLedgerTablesAfterProjects[] = {&kCerClsLayout, &kAutDirLayout, &kAutCerLayout,
                                                         &kCerDirLayout};
const TableLayout* const kProjectTables[] = {&kPrgLayout, &kCkDwLayout, &kPmLayout};

void CreateAll(CDaoDatabase* db, std::span<const TableLayout* const> tables) {
    for (const TableLayout* table : tables)
        CreateTableWithIndexes(db, *table);
}

void CreateWhenMissing(CDaoDatabase* db, const TableLayout& table) {
    if (TableExists(db, table.name)) return;
    platform::Transaction work(*db);
    CreateTableWithIndexes(db, table);
    work.commit();
}

// Columns added to a table of the generator after files were made with it; earlier rows keep them
// null.
void AddMissingColumns(CDaoDatabase* db, const TableLayout& table) {
    for (const ColumnLayout& column : table.columns)
        if (!FieldExists(db, table.name, column.name))
            db->execute(AddColumnStatement(table.name, column), platform::dbFailOnError);
}

}  // namespace

void UpdateLedgerSchema(CDaoDatabase* db) {
    // Every year file needs the voucher generator's relations and the asset cards, old or new.
    CreateWhenMissing(db, kPzMakerKnoLayout);
    CreateWhenMissing(db, kPzMakerBookedLayout);
    AddMissingColumns(db, kPzMakerBookedLayout);
    CreateWhenMissing(db, kAstLayout);
    if (TableExists(db, kSubtLayout.name)) {
        UpgradeLedgerTables(db);
        return;
    }
    // Vouchers without a chart of accounts: the file is damaged, not new, and making the ledger
    // would meet the tables it has. Refused as the engine refuses any missing table, by its name.
    if (TableExists(db, kP0Layout.name))
        throw platform::SqlError("no such table: " + std::string(kSubtLayout.name), "", SQLITE_ERROR);
    CreateLedgerTables(db);
}

void CreateLedgerTables(CDaoDatabase* db) {
    // A new file gets the whole ledger or nothing of it. The connection sees its own new tables at
    // once, so the file need not be reopened before the currency tables are made.
    platform::Transaction work(*db);
    CreateAll(db, kLedgerTablesBeforeProjects);
    CreateProjectTables(db);
    CreateAll(db, kLedgerTablesAfterProjects);
    for (const TableLayout* table : {&kWbtLayout, &kWbrLayout})
        if (!TableExists(db, table->name)) CreateTableWithIndexes(db, *table);
    work.commit();
}

void CreateProjectTables(CDaoDatabase* db) {
    CreateAll(db, kProjectTables);
}
