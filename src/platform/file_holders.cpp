/*
 * Walks the process folders in /proc and compares what each descriptor there points at with the
 * wanted file, until the first match. Whatever cannot be read counts as not holding it, so false
 * means only that no holder was seen.
 */
#include "platform/file_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <memory>

namespace platform {
namespace {

struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

// Digits alone mark a process or a descriptor: "1234" passes, while ".", ".." and "self" do not.
bool IsNumber(const char* name) {
    if (!*name) return false;
    for (; *name; ++name)
        if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
    return true;
}

// Whether one of the process's descriptors names the file.
bool HoldsFile(const std::string& process, const struct stat& file) {
    const std::string folder = "/proc/" + process + "/fd";
    Folder descriptors(::opendir(folder.c_str()));
    if (!descriptors) return false;  // ended meanwhile, or another user's
    while (const dirent* entry = ::readdir(descriptors.get())) {
        if (!IsNumber(entry->d_name)) continue;
        struct stat held {};
        // stat follows the descriptor's link to the open file, so another hard link matches too.
        // Inode numbers repeat across file systems, hence the device check.
        if (::stat((folder + "/" + entry->d_name).c_str(), &held) == 0 && held.st_dev == file.st_dev &&
            held.st_ino == file.st_ino)
            return true;
    }
    return false;
}

}  // namespace

bool openInAnotherProcess(const std::string& path) {
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0) return false;
    Folder processes(::opendir("/proc"));
    if (!processes) return false;
    const std::string self = std::to_string(::getpid());
    while (const dirent* entry = ::readdir(processes.get()))
        if (IsNumber(entry->d_name) && entry->d_name != self && HoldsFile(entry->d_name, file)) return true;
    return false;
}

}  // namespace platform
