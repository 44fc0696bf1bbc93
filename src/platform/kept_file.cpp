/*
 * Replaces a file whole: the bytes go to a locked, randomly named sibling, are synced, and are
 * then renamed over the target. WriteKeptFile drives this, first resolving a link, refusing a
 * database and clearing unlocked siblings of the same name. The flock on a sibling is the state
 * separate runs share: the clean-up functions delete a matching file only after taking that lock
 * themselves.
 */
#include "platform/kept_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "platform/file_descriptor.h"
#include "platform/left_files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBesideMark = ".~kw.";
constexpr int kNameTries = 100;

// The same errno can give two results: EIO is Open when the sibling could not be created, but
// Write once it was.
WholeFileWriter::Failure FailureOf(int error, bool opened) {
    using Failure = WholeFileWriter::Failure;
    if (error == ENOSPC || error == EFBIG || error == EDQUOT) return Failure::DiskFull;
    if (error == EACCES || error == EPERM || error == EROFS) return Failure::Denied;
    return opened ? Failure::Write : Failure::Open;
}

// A bare "notes.txt" has an empty parent, which cannot be listed, so the current folder stands in.
fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

bool IsLeftBeside(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    // The last mark counts, since the user's own name may contain one. In "a.txt.~kw.Ab3dE9" it is
    // at 5, so the prefix is the first 10 characters and six remain to check. A mark at 0 would
    // leave no base name.
    const std::size_t mark = name.rfind(kBesideMark);
    return mark != std::string::npos && mark > 0 &&
           IsRandomlyNamed(name, name.substr(0, mark + kBesideMark.size()));
}

void RemoveIfLeft(const std::filesystem::path& path) {
    std::error_code kind;
    if (!IsLeftBeside(path) || !fs::is_regular_file(fs::symlink_status(path, kind))) return;
    const int lock = TryLockExclusive(path, O_NONBLOCK);
    if (lock < 0) return;  // being written now
    // Removed while the lock is still held; closing the descriptor releases it.
    fs::remove(path, kind);
    ::close(lock);
}

void RemoveLeftFilesBeside(const std::filesystem::path& path) {
    RemoveLeftFilesBeside(std::vector<std::filesystem::path>{path});
}

void RemoveLeftFilesBeside(const std::vector<std::filesystem::path>& paths) {
    // Each folder is listed once, however many of its files a save writes.
    std::map<fs::path, std::set<std::string>> prefixes;
    for (const fs::path& path : paths)
        prefixes[FolderOf(path)].insert(path.filename().string() + std::string(kBesideMark));
    for (const auto& [folder, names] : prefixes) {
        std::error_code ec;
        // A folder that cannot be listed, or an error midway, ends the loop quietly: the clean-up
        // is best effort.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const std::size_t mark = name.rfind(kBesideMark);
            if (mark == std::string::npos) continue;
            const std::string prefix = name.substr(0, mark + kBesideMark.size());
            std::error_code kind;
            // The prefix must belong to one of the requested paths, so leftovers of other files in
            // the folder stay.
            if (!names.contains(prefix) || !IsRandomlyNamed(name, prefix) ||
                !fs::is_regular_file(it->symlink_status(kind)))
                continue;
            const int lock = TryLockExclusive(it->path(), O_NONBLOCK);
            if (lock < 0) continue;  // being written now
            fs::remove(it->path(), kind);
            ::close(lock);
        }
    }
}

int MakeFileBeside(const std::filesystem::path& path, std::string& name) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int i = 0; i < kNameTries; ++i) {
        name = path.string() + std::string(kBesideMark);
        for (int k = 0; k < 6; ++k)
            name += kLetters[pick(seed)];
        // O_EXCL makes an existing name fail instead of being opened; only that case, EEXIST, is
        // worth another random name.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    name.clear();
    return -1;
}

namespace {

// A write may take only part: of 10 bytes with 4 written, the loop goes on with the last 6. The
// fsync must succeed before the caller renames, or a crash could leave the new name with
// incomplete content.
bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;
}

}  // namespace

bool IsDatabaseFile(const std::filesystem::path& path) {
    static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
    std::ifstream in(path, std::ios::binary);
    std::string head(kHeader.size(), '\0');
    // A file shorter than 16 bytes, or one that cannot be read, fails the read and counts as no
    // database.
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == kHeader;
}

WholeFileWriter::Failure WriteKeptFile(const std::string& chosen, std::string_view bytes) {
    // A link chosen is kept: its target takes the content.
    std::error_code ec;
    fs::path path = chosen;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        if (const fs::path target = fs::canonical(path, ec); !ec) path = target;
    }
    // A database an engine may hold is never renamed over: its rollback journal would play into the
    // new file. Saving text over a year or inventory file is refused.
    if (IsDatabaseFile(path)) return WholeFileWriter::Failure::Database;
    RemoveLeftFilesBeside(path);
    std::string beside;
    errno = 0;
    const FileDescriptor fd(MakeFileBeside(path, beside));
    if (fd.get() < 0) return FailureOf(errno, false);
    const bool written = WriteFully(fd.get(), bytes);
    // The permissions the old file had, where the system lets this user give them.
    if (struct stat old{}; written && ::stat(path.c_str(), &old) == 0) {
        // The mask drops the file type bits: 0100644 becomes 0644. A refusal does not fail the
        // save.
        [[maybe_unused]] const bool kept = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    }
    // Both names are in one folder, so the rename replaces the target in one step.
    if (written && ::rename(beside.c_str(), path.c_str()) == 0) return WholeFileWriter::Failure::None;
    // Taken before unlink, which may overwrite errno.
    const int error = errno;
    ::unlink(beside.c_str());
    return FailureOf(error, true);
}

}  // namespace platform
