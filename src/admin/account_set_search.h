#pragma once
// Finding account sets: folders that directly hold at least one year data file ("<year>.<extension>")
// that opens for operator 101. The walk runs on a worker thread and can be stopped at any folder.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

// The years of a folder's year files, each once, in the order met: regular files that are neither
// hidden nor read-only, with a four-character title and the extension, opening as year files.
std::vector<std::string> ListAccountSetYears(const std::string& folder, const std::string& extension);

// The path of the folder's year file of `year`, its extension written as on disk; "" when none.
std::string AccountSetYearFile(const std::string& folder, const std::string& year,
                               const std::string& extension);

// True when the folder directly holds such a file.
bool IsAccountSet(const std::string& folder, const std::string& extension);

// Where a search without a chosen folder looks: the home folder and the mounted media folders.
std::vector<std::string> DefaultSearchRoots();

// True for the folders a walk never enters on its own: kernel and device file systems and network
// mounts. A root the user chose is searched whatever it is.
bool IsSkippedFileSystem(const std::string& folder);

struct AccountSetSearchHooks {
    std::function<void(const std::string&)> visiting;  // each folder as the walk enters it
    std::function<void(const std::string&)> found;     // each qualifying folder, once
};

// Walks the roots and their subfolders (a trailing "/" of a root is ignored; symbolic links to
// folders are not followed) until done or `stop` is set. Answers the qualifying folders in the order
// found, without a trailing "/".
std::vector<std::string> SearchAccountSets(const std::vector<std::string>& roots,
                                           const std::string& extension, const std::atomic<bool>& stop,
                                           const AccountSetSearchHooks& hooks = {});
