/*
 * Tells abandoned temporaries from live ones by a non-blocking exclusive flock and by the shape of
 * their names.
 */
#include "platform/left_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace platform {

int TryLockExclusive(const std::filesystem::path& path, int openFlags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | openFlags);
    if (fd < 0) return -1;
    // The lock belongs to this open file, so the caller keeps it until the descriptor is closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool IsRandomlyNamed(std::string_view name, std::string_view prefix) {
    constexpr std::size_t kRandomPart = 6;
    // The size is compared first, so exactly six characters reach the check.
    return name.size() == prefix.size() + kRandomPart && name.starts_with(prefix) &&
           std::ranges::all_of(name.substr(prefix.size()),
                               [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace platform
