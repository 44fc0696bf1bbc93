#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Temporaries a write makes beside its target are locked while it runs, so that the next run of the
// same write can tell what a cut-off one left from what is still being written.

// Opens `path` (never through a link) and takes its lock without waiting: the descriptor, or -1 when
// another run holds it or it cannot be opened. `openFlags` adds to O_RDONLY (O_DIRECTORY for a folder).
int TryLockExclusive(const std::filesystem::path& path, int openFlags);

// Whether `name` is `prefix` followed by the six letters or digits mkstemp and mkdtemp fill in.
bool IsRandomlyNamed(std::string_view name, std::string_view prefix);

}  // namespace platform
