#pragma once
// Whether other programs have a file open: a file one of them works in must not be deleted under it,
// for its writes would go on into a file no longer in the folder and be lost when it ends.
#include <string>

namespace platform {

// True when a process other than this one holds the file open, as the system shows the open files of
// this user's processes. A program of another user, or on another machine sharing the folder, is not
// seen.
bool openInAnotherProcess(const std::string& path);

}  // namespace platform
