#include "ledger/ledger_schema.h"

void UpgradeLedgerTables(CDaoDatabase* /*db*/) {}
