#pragma once
// The entry templates' formula variables (KWVAR of module 1, table 0), edited from the set-up menu.
#include <functional>
#include <optional>

#include "core/data_access.h"
#include "core/var_table.h"

// Runs the variable-table dialog on a copy of the table: the edited table on OK, nothing on Cancel.
using VarTableEditor = std::function<std::optional<CKwVarTable>(const CKwVarTable&)>;

// Loads the variables, lets the editor change them and, when the edited table differs, saves it over
// the stored rows and logs operation 7 of the ledger. True when something was saved.
bool EditTemplateVariables(CDaoDatabase* db, const VarTableEditor& edit);
