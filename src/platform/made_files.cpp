#include "platform/made_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

#include "platform/left_files.h"
#include "platform/registry.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordKey = "Software\\ViVezav\\MadeFiles";
constexpr int kNameTries = 100;

// A value name for the path: its bytes in hexadecimal, as a registry name may hold neither "/" nor "\".
std::string RecordName(std::string_view path) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        name += kDigits[byte >> 4];
        name += kDigits[byte & 0xF];
    }
    return name;
}

void Record(const std::string& path) {
    Registry::user().writeString(kRecordKey, RecordName(path), path);
}

void Forget(const std::string& path) {
    Registry::user().deleteValue(kRecordKey, RecordName(path));
}

bool IsPlainFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// The journal an engine keeps beside a database of that name while it writes it.
void RemoveJournalOf(const std::string& path) {
    std::error_code ec;
    if (const std::string journal = path + "-journal"; IsPlainFile(journal)) fs::remove(journal, ec);
}

// Locks the file just created, waiting for another run's clean-up that may hold it between the
// creation and the lock; true while `name` still names the file locked.
bool HeldUnderItsName(int fd, const std::string& name) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return false;
    struct stat held = {};
    struct stat named = {};
    return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::lstat(name.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

MadeFile::MadeFile(std::string_view beside, std::string_view mark, unsigned mode) {
    static constexpr std::string_view kLetters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int i = 0; i < kNameTries && fd_ < 0; ++i) {
        std::string name = std::string(beside) + std::string(mark);
        for (int k = 0; k < 6; ++k)
            name += kLetters[pick(seed)];
        // Recorded first: a kill right after the creation leaves a file the record names.
        Record(name);
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        error_ = fd_ < 0 ? errno : 0;
        if (fd_ >= 0 && HeldUnderItsName(fd_, name)) {
            name_ = std::move(name);
            // Another run's clean-up may have met the record before the file was there, and let it go.
            Record(name_);
            break;
        }
        if (fd_ >= 0) {
            // Another run's clean-up found the record and the file not yet locked, and removed it:
            // a new name, the old record gone with that run.
            ::close(fd_);
            fd_ = -1;
            error_ = EEXIST;
            continue;
        }
        // The name was someone else's: neither it nor its record is this program's.
        Forget(name);
        if (error_ != EEXIST) break;
    }
}

MadeFile::~MadeFile() {
    if (fd_ < 0) return;
    if (!kept_) {
        std::error_code ec;
        RemoveJournalOf(name_);
        fs::remove(name_, ec);
    }
    Forget(name_);
    ::close(fd_);
}

void MadeFile::Keep() {
    kept_ = true;
}

void RemoveLeftMadeFiles() {
    Registry& registry = Registry::user();
    // Other runs of the program, a killed one above all, wrote their records meanwhile.
    registry.refresh();
    for (const std::string& value : registry.valueNames(kRecordKey)) {
        const std::optional<std::string> path = registry.readString(kRecordKey, value);
        if (!path || RecordName(*path) != value) continue;
        std::error_code ec;
        if (IsPlainFile(*path)) {
            const int lock = TryLockExclusive(*path, O_NONBLOCK);
            if (lock < 0) continue;  // a step running now holds it
            RemoveJournalOf(*path);
            fs::remove(*path, ec);
            ::close(lock);
        } else if (!fs::exists(fs::symlink_status(*path, ec))) {
            RemoveJournalOf(*path);
        }
        registry.deleteValue(kRecordKey, value);
    }
}

}  // namespace platform
