#pragma once
// The row copier of data_access.h for callers that tell the user why a copy failed.
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

// Copies as CopyTableRows does: FALSE only for a table missing on either side or without fields
// (nothing to copy). Any other failure throws platform::SqlError with nothing of the table copied: the
// engine's own code kept (a full disk or a lock stays what it is), a row the destination refuses named
// by its key values, a field of another type named.
bool CopyTableRowsOrThrow(CDaoDatabase* src, CDaoDatabase* dst, std::string_view table,
                          const std::vector<std::string>& keyNames = {}, CopyStatus status = nullptr,
                          void* statusContext = nullptr);
