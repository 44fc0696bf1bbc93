#pragma once
// The ledger's tables in a year file: creating them in a new file and bringing the file of an older
// release up to the current layout at every log-on. Column layouts: ledger_schema_layouts.h.
#include "core/data_access.h"

// Brings the ledger schema of an open year database up to date: the tables every file needs
// (PzMakerKno, AST), then either every ledger table of a new file (one without SUBT) or the upgrade
// steps of an older one. Upgrade messages are shown through the prompt. A failing statement throws
// platform::SqlError; the step it belongs to is rolled back, the steps before it stay done.
void UpdateLedgerSchema(CDaoDatabase* db);

// Every ledger table and index of a new year file, all or none. Expects no SUBT.
void CreateLedgerTables(CDaoDatabase* db);

// The upgrade steps for a year file that has SUBT; each step is one unit of work that tests its own
// condition, so a current file passes them all without a message or a change.
void UpgradeLedgerTables(CDaoDatabase* db);

// PRG, CKDW and PM with their indexes; also builds the tables of a unit data file. Tests nothing first.
void CreateProjectTables(CDaoDatabase* db);
