#include "shell/interchange_staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "platform/left_files.h"
#include "shell/interchange_file.h"

namespace fs = std::filesystem;

namespace {

fs::path StagingTop(const std::string& yearFile) {
    return fs::path(yearFile).parent_path() / kInterchangeStagingFolder;
}

// The folder's lock, taken without waiting; -1 when another import holds it (or it cannot be opened,
// or is a link).
int LockFolder(const fs::path& folder) {
    return platform::TryLockExclusive(folder, O_DIRECTORY);
}

// Whether the path is a folder itself, not a link to one nor a file.
bool IsRealFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// A folder the program made for an import: a real folder named as mkdtemp names them.
bool IsStagingFolder(const fs::path& path) {
    return platform::IsRandomlyNamed(path.filename().string(), "") && IsRealFolder(path);
}

// A copy an earlier layout left directly in the folder: a file (not a link) named as the year file.
bool IsEarlierCopy(const fs::path& path, const std::string& yearFile) {
    std::error_code ec;
    return path.filename() == fs::path(yearFile).filename() &&
           fs::is_regular_file(fs::symlink_status(path, ec));
}

// The folder of the staging folders, made when it is not there; false when the name is taken by what
// the program did not make (a file, a link).
bool MakeTop(const fs::path& top) {
    std::error_code ec;
    fs::create_directory(top, ec);
    return IsRealFolder(top);
}

}  // namespace

void RemoveLeftStagingCopies(const std::string& yearFile) {
    const fs::path top = StagingTop(yearFile);
    // A user's file or link of that name, and whatever the folder holds that the program did not make,
    // is left alone.
    if (!IsRealFolder(top)) return;
    std::error_code ec;
    for (fs::directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code kind;
        if (IsEarlierCopy(entry, yearFile)) fs::remove(entry, kind);
        if (!IsStagingFolder(entry)) continue;
        const int lock = LockFolder(entry);
        if (lock < 0) continue;  // an import running now
        fs::remove_all(entry, kind);
        ::close(lock);
    }
    ::rmdir(top.c_str());  // only when nothing is left in it, and never a file or link
}

CInterchangeStaging::CInterchangeStaging(const std::string& liveFile)
    : name_(fs::path(liveFile).filename().string()) {
    RemoveLeftStagingCopies(liveFile);
    const fs::path top = StagingTop(liveFile);
    // Another copy clearing what cut-off imports left may take the folder away between its making and
    // its lock: it is made again.
    for (int attempt = 0; attempt < 3 && lock_ < 0; ++attempt) {
        std::error_code ec;
        if (!MakeTop(top)) {
            nameTaken_ = true;
            return;
        }
        std::string pattern = (top / "XXXXXX").string();
        if (!::mkdtemp(pattern.data())) continue;
        lock_ = LockFolder(pattern);
        if (lock_ >= 0 && fs::is_directory(pattern, ec))
            folder_ = pattern;
        else if (lock_ >= 0) {
            ::close(lock_);
            lock_ = -1;
        }
    }
}

CInterchangeStaging::~CInterchangeStaging() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
    if (lock_ >= 0) ::close(lock_);
    if (!folder_.empty()) ::rmdir(folder_.parent_path().c_str());  // only when no other import uses it
}

std::string CInterchangeStaging::failureText() const {
    if (!nameTaken_) return "创建当前年度数据文件失败！";
    return "年度数据文件所在的文件夹中有名为“" + std::string(kInterchangeStagingFolder) +
           "”的文件或链接，导入要在这个名字的文件夹中建立年度数据文件：请把它改名或移走后再导入！";
}

std::string CInterchangeStaging::builtFile() const {
    return folder_.empty() ? std::string() : (folder_ / name_).string();
}
