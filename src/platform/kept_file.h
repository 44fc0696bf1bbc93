#pragma once
// A file the user chose, written whole beside its name and renamed over it only once every byte is on
// the disk. The file beside is named "<name>.~kw.XXXXXX" and locked while the write runs: one that a
// write cut off (a kill before the rename) is removed by the next write of the same name, never one
// another run is writing now, and nothing else of the user's is touched.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace platform {

// Makes or replaces `path` with `bytes`; Failure::None when the file holds them. After a failure the
// old file is as it was and nothing is left beside it. A replaced file keeps its permissions; a link
// chosen stays a link, its target replaced.
WholeFileWriter::Failure WriteKeptFile(const std::string& path, std::string_view bytes);

// A new file beside `path` named "<name>.~kw.XXXXXX", created with the usual permissions (0666 less
// the process's mask) and locked: its descriptor (the caller closes it), or -1 with errno set.
int MakeFileBeside(const std::filesystem::path& path, std::string& name);
// Whether the name is one MakeFileBeside gives.
bool IsLeftBeside(const std::filesystem::path& path);
// The files beside `path` that writes cut off left; never one a running write holds locked.
void RemoveLeftFilesBeside(const std::filesystem::path& path);
void RemoveLeftFilesBeside(const std::vector<std::filesystem::path>& paths);
// `path` removed when it is a regular file MakeFileBeside named that no running write holds.
void RemoveIfLeft(const std::filesystem::path& path);

// Whether the file starts as a database an engine may hold: such a file is never renamed over, since
// its rollback journal would play into the new file.
bool IsDatabaseFile(const std::filesystem::path& path);

}  // namespace platform
