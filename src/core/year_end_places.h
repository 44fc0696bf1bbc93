#pragma once
// The year end makes a year file from another of the folder. A module keeping a record in the year file
// of what lies outside it (the report files' code changes) carries that record into the new year here,
// so that both years place the folder's files alike (the administration's year end reaches it through
// core).
#include <functional>
#include <string>

#include "core/data_access.h"

namespace code_refs {

using YearCarry = std::function<void(CDaoDatabase* source, CDaoDatabase* made, const std::string& madeName)>;
// Replaces what was set before; harmless to call again.
void SetYearCarry(YearCarry carry);
// Inside the making of `made` (to be named `madeName` beside `source`), after the year information was
// copied. Throws what `made` refuses.
void CarryIntoNewYear(CDaoDatabase* source, CDaoDatabase* made, const std::string& madeName);

}  // namespace code_refs
