#include "reports/bb_local_path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `folder` named `name` in any case, the first in name order; empty when none.
std::string MatchInFolder(const fs::path& folder, std::string_view name) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
        std::string found = entry.path().filename().string();
        if (SameIgnoringCase(found, name)) names.push_back(std::move(found));
    }
    if (names.empty()) return {};
    return *std::ranges::min_element(names);
}

}  // namespace

std::string LocalPath(std::string_view stored, std::string_view driveRoot) {
    std::string path(stored);
    std::ranges::replace(path, '\\', '/');
    if (!HasDriveLetter(path)) return path;
    std::string rest = path.substr(2);
    if (!rest.starts_with('/')) rest.insert(rest.begin(), '/');
    std::string root(driveRoot);
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + rest;
}

std::string FindLocalPath(std::string_view stored, std::string_view driveRoot) {
    const std::string mapped = LocalPath(stored, driveRoot);
    std::error_code ec;
    if (mapped.empty() || fs::exists(mapped, ec)) return mapped;
    fs::path found = mapped.starts_with('/') ? fs::path("/") : fs::path();
    for (const fs::path& part : fs::path(mapped).relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..") {
            found /= part;
            continue;
        }
        if (fs::exists(found / part, ec)) {
            found /= part;
            continue;
        }
        const std::string match = MatchInFolder(found, name);
        if (match.empty()) return mapped;
        found /= match;
    }
    return found.string();
}
