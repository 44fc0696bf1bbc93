/*
 * Answers from the operating system and the environment who and where the program is. A failed
 * name lookup gives an empty text, while the folders have fallbacks.
 */
#include "platform/system_info.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace platform {

std::string computerName() {
    char name[HOST_NAME_MAX + 1] = {};
    // One zeroed byte is held back, so a name cut short still ends in a null.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string userName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    if (const char* user = std::getenv("USER")) return user;
    return {};
}

std::string configFolder() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = std::filesystem::temp_directory_path().string();
    }
    std::string folder = base + "/drov";
    std::error_code ec;
    // With the error code a failed creation does not throw; the path is returned either way.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path().string();
    return exe.parent_path().string();
}

}  // namespace platform
