#include "shell/interchange_staging.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "shell/interchange_file.h"

namespace fs = std::filesystem;

namespace {

fs::path StagingTop(const std::string& yearFile) {
    return fs::path(yearFile).parent_path() / kInterchangeStagingFolder;
}

// The folder's lock, taken without waiting; -1 when another import holds it (or it cannot be opened).
int LockFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

void RemoveLeftStagingCopies(const std::string& yearFile) {
    const fs::path top = StagingTop(yearFile);
    std::error_code ec;
    for (fs::directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code kind;
        if (!it->is_directory(kind) || it->is_symlink(kind)) {
            fs::remove(entry, kind);  // a copy an earlier layout left directly in the folder
            continue;
        }
        const int lock = LockFolder(entry);
        if (lock < 0) continue;  // an import running now
        fs::remove_all(entry, kind);
        ::close(lock);
    }
    fs::remove(top, ec);  // only when nothing is left in it
}

CInterchangeStaging::CInterchangeStaging(const std::string& liveFile)
    : name_(fs::path(liveFile).filename().string()) {
    RemoveLeftStagingCopies(liveFile);
    const fs::path top = StagingTop(liveFile);
    // Another copy clearing what cut-off imports left may take the folder away between its making and
    // its lock: it is made again.
    for (int attempt = 0; attempt < 3 && lock_ < 0; ++attempt) {
        std::error_code ec;
        fs::create_directory(top, ec);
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
    if (!folder_.empty()) fs::remove(folder_.parent_path(), ec);  // only when no other import uses it
}

std::string CInterchangeStaging::builtFile() const {
    return folder_.empty() ? std::string() : (folder_ / name_).string();
}
