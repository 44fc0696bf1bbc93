#pragma once
// Readers of the operator table OPR and the permission table PWR that the log-on dialogs and the
// operator dialogs share.
#include <string_view>

#include "core/data_access.h"
#include "shell/logon_types.h"

// Reads the operator's name and password into `out`, whose code becomes `code`. False when OPR has
// no such operator.
bool CheckOperatorPassword(std::string_view code, CStr3Rec& out, CDaoDatabase* db);
// Appends every operator in the order of their codes, leaving out "101" unless `include101`;
// answers the array's size.
int GetOperatorList(CStr3RecArray& out, CDaoDatabase* db, bool include101);
// How many PWR rows give the operator the permission code.
long OperatorHasPermission(std::string_view code, std::string_view permission, CDaoDatabase* db);
// The position of the first operator with the code; 0 when there is none.
int FindOperatorIndex(std::string_view code, const CStr3RecArray& list);
