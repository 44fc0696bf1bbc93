#pragma once
// An import of the standard interface replaces the year file's data as a restore does, from an export
// that holds no record of the changes made to files outside the year file (report files) nor says which
// it was made before. The module keeping such files settles that here (the shell's import reaches it
// through core).
#include <any>
#include <functional>

#include "core/data_access.h"

namespace code_refs {

// Replaces what was set before; harmless to call again.
void SetImportedYearSettle(std::function<void(CDaoDatabase* db, const std::any& before)> settle);
// After the import replaced the data, outside any unit of work: `before` (PendingOutsideChanges read
// before the replace) kept, and the user told which files name codes the imported data lack.
void SettleImportedChanges(CDaoDatabase* db, const std::any& before);

}  // namespace code_refs
