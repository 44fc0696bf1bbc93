/*
 * Tests folders for year files and walks directory trees to collect the folders that hold one. An
 * entry first passes a check on its name, type and mode bits, and just the survivors are opened
 * through CKwDataFile, except where a path is looked up by year and nothing is opened. The tree
 * walk keeps its own stack of pending folders instead of recursing, so the stop flag can end it
 * between two entries. Listing errors are taken as error codes: they end that folder's loop, and
 * what was gathered before stands.
 */
#include "admin/account_set_search.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <filesystem>

#include "core/data_file.h"
#include "shell/interchange_file.h"

namespace fs = std::filesystem;

namespace {

// Compared with the stem's length in bytes, and digits are not required: "2006" and "abcd" pass,
// "06" does not.
constexpr std::size_t kTitleLength = 4;

// File system magic numbers of what a search must not walk into.
constexpr unsigned long kSkippedMagic[] = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x73636673,  // securityfs
    0x74726163,  // tracefs
    0xcafe4a11,  // bpf
    0x6969,      // nfs
    0x517b,      // smb
    0xff534d42,  // cifs
    0xfe534d42,  // smb2
    0x73757245,  // coda
    0x5346414f,  // afs
    0x564c,      // ncp
    0x6b414653,  // kafs
    0x1021997,   // v9fs
};

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // of non-ASCII names can be.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A candidate by its name and attributes alone, before it is opened.
bool IsCandidate(const fs::directory_entry& entry, const std::string& extension) {
    const fs::path& path = entry.path();
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.') return false;  // hidden
    if (path.stem().string().size() != kTitleLength) return false;
    // The extension is passed without its dot and case is ignored, so "yqd" accepts "2006.YQD".
    if (Lower(path.extension().string()) != "." + Lower(extension)) return false;
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a year file is rejected here.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return (info.st_mode & S_IWUSR) != 0;  // not read-only
}

bool OpensAsYearFile(const fs::path& path, const std::string& extension) {
    CKwDataFile probe;
    return probe.Open(path.string(), "101", false, extension);
}

std::string WithoutTrailingSlash(std::string folder) {
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

std::vector<std::string> ListAccountSetYears(const std::string& folder, const std::string& extension) {
    std::vector<std::string> years;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!IsCandidate(*it, extension)) continue;
        const std::string year = it->path().stem().string();
        // On a case-sensitive disk 2006.yqd and 2006.YQD can both exist. A year is recorded after
        // a successful open, so a file that fails to open does not hide its twin.
        if (std::ranges::find(years, year) != years.end()) continue;
        if (OpensAsYearFile(it->path(), extension)) years.push_back(year);
    }
    return years;
}

std::string AccountSetYearFile(const std::string& folder, const std::string& year,
                               const std::string& extension) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (IsCandidate(*it, extension) && it->path().stem() == year) return it->path().string();
    return {};
}

bool IsAccountSet(const std::string& folder, const std::string& extension) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (IsCandidate(*it, extension) && OpensAsYearFile(it->path(), extension)) return true;
    return false;
}

std::vector<std::string> DefaultSearchRoots() {
    std::vector<std::string> roots{QDir::homePath().toStdString()};
    for (const char* media : {"/media", "/mnt", "/run/media"}) {
        std::error_code ec;
        if (fs::is_directory(media, ec)) roots.emplace_back(media);
    }
    return roots;
}

bool IsSkippedFileSystem(const std::string& folder) {
    struct statfs info {};
    // A folder whose file system cannot be determined counts as skipped.
    if (::statfs(folder.c_str(), &info) != 0) return true;
    // The mask drops sign extension where f_type is a signed type, so values with the top bit set
    // still match the table.
    const auto magic = static_cast<unsigned long>(info.f_type) & 0xffffffffUL;
    return std::ranges::find(kSkippedMagic, magic) != std::end(kSkippedMagic);
}

std::vector<std::string> SearchAccountSets(const std::vector<std::string>& roots,
                                           const std::string& extension, const std::atomic<bool>& stop,
                                           const AccountSetSearchHooks& hooks) {
    std::vector<std::string> found;
    std::vector<std::string> pending;
    // Pushed in reverse because the stack pops from the back: the first root is walked first.
    for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        pending.push_back(WithoutTrailingSlash(*root));
    while (!pending.empty() && !stop) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        if (hooks.visiting) hooks.visiting(folder);
        // With overlapping roots such as /data and /data/a, a folder is walked twice; this keeps
        // it from being reported twice.
        bool qualified = std::ranges::find(found, folder) != found.end();
        std::vector<std::string> subfolders;
        std::error_code ec;
        for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::directory_iterator() && !stop; it.increment(ec)) {
            // Kept apart from ec, so one unreadable entry does not end the listing. The link test
            // must come first, since is_directory follows links.
            std::error_code typeError;
            if (it->is_symlink(typeError)) continue;
            if (it->is_directory(typeError)) {
                // The copy an import builds beside a year file is no account set.
                if (it->path().filename() == kInterchangeStagingFolder) continue;
                const std::string sub = it->path().string();
                if (!IsSkippedFileSystem(sub)) subfolders.push_back(sub);
                continue;
            }
            // Once the folder is an account set its other files need no opening.
            if (qualified || !IsCandidate(*it, extension) || !OpensAsYearFile(it->path(), extension))
                continue;
            qualified = true;
            found.push_back(folder);
            if (hooks.found) hooks.found(folder);
        }
        // Sorting makes the walk independent of directory order: b and a are pushed as b, a, so a
        // and its whole subtree come before b.
        std::ranges::sort(subfolders);
        for (auto sub = subfolders.rbegin(); sub != subfolders.rend(); ++sub)
            pending.push_back(*sub);
    }
    return found;
}
