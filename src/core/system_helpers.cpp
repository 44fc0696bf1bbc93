/*
 * Finds the user's home folder from HOME, then from the effective user's password entry, then from
 * the configuration folder's parent, and passes on the platform's machine and user names.
 */
#include "core/system_helpers.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/system_info.h"

namespace {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
    return std::filesystem::path(platform::configFolder()).parent_path().string();
}

}  // namespace

std::string GetDataDrive() {
    std::string folder = HomeFolder();
    // "/home/u//" becomes "/home/u". The loop leaves a lone "/", which turns into "" so that a
    // caller appending "/..." gets no double slash.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder == "/" ? std::string() : folder;
}

std::string GetMachineName() {
    return platform::computerName();
}

std::string GetLoginUserName() {
    return platform::userName();
}
