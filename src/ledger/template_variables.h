#pragma once
// The entry templates' formula variables (KWVAR of module 1, table 0), edited from the set-up menu.
#include <functional>
#include <optional>

#include "core/data_access.h"
#include "core/var_table.h"

// Runs the variable-table dialog on a copy of the table: the edited table on OK, nothing on Cancel.
// The dialog's OK writes through `save`, so that a refused write keeps the dialog open with the edits.
using VarTableEditor = std::function<std::optional<CKwVarTable>(const CKwVarTable&, const VarTableSave&)>;

// Loads the variables, lets the editor change them and, when the edited table differs, saves it over
// the stored rows and logs operation 7 of the ledger. True when something was saved. The save compares
// the stored rows with those loaded: a variable another operator changed meanwhile refuses it
// (StoreRefusal, when the editor did not save itself).
bool EditTemplateVariables(CDaoDatabase* db, const VarTableEditor& edit);
