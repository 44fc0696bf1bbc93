#pragma once
// Turning the sub-accounts of a subject into project subjects or units (their lines move from P0 into
// PM and the subject takes them), the reverse, and the year carry-forward of project subjects, units
// and project/unit balances. Each conversion is one unit of work: a refusal or an engine error leaves
// the year file as it was.
#include <string>

#include "core/data_access.h"

class CStatusText;

// Place of an accounting setting: first project, second project, unit.
enum class CkPlace { First = 0, Second = 1, Unit = 2 };

bool ConvertToProjects(const std::string& subject, int kind, CDaoDatabase* db);
bool ConvertToUnits(const std::string& subject, CDaoDatabase* db);
bool UndoConversion(const std::string& subject, CkPlace place, CDaoDatabase* db);

// The year carry-forward; `source` is the previous year's file, `target` the open one.
void CopyProjectSubjectsFromYear(CDaoDatabase* source, CDaoDatabase* target);
void CopyUnitsFromYear(CDaoDatabase* source, CDaoDatabase* target);
// One PM opening row per subject, projects, unit and JC with the source's posted balance, and the
// subjects' P0 opening rows rebuilt from them. Rows the target's master data cannot take are skipped.
void CarryProjectUnitBalances(CDaoDatabase* source, CDaoDatabase* target, CStatusText* status);

// The project code of a sub-account of `subject` for a kind ("" when a level does not fit) and the
// sub-account code of a project code; exposed for the dialogs' messages and the tests.
std::string MakeProjectCode(const std::string& subject, const std::string& subAccount, int kind,
                            int* badLevel);
std::string MakeSubAccountCode(const std::string& subject, const std::string& projectCode);
