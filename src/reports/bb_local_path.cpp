/*
 * Maps a path stored in Windows form to the local file system, then corrects the case of its
 * letters against what is on disk. FindLocalPath takes LocalPath's result and, if that does not
 * exist, walks it part by part, asking MatchInFolder for the parts that are missing as written.
 */
#include "reports/bb_local_path.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/root_app.h"

namespace fs = std::filesystem;

namespace {

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// Folds A to Z alone; other bytes, such as those of Chinese names, must be equal.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `folder` named `name` in any case, the first in name order; empty when none.
std::string MatchInFolder(const fs::path& folder, std::string_view name) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be read further ends the search as one without the name (no exception).
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string found = it->path().filename().string();
        if (SameIgnoringCase(found, name)) names.push_back(std::move(found));
    }
    if (names.empty()) return {};
    // A directory is listed in no fixed order, so taking the smallest match keeps the result the
    // same from run to run.
    return *std::ranges::min_element(names);
}

}  // namespace

std::string LocalPath(std::string_view stored, std::string_view base) {
    std::string path(stored);
    std::ranges::replace(path, '\\', '/');
    const bool drive = HasDriveLetter(path);
    if (drive) path.erase(0, 2);
    // An absolute path without a drive letter is already a local one, so the base is ignored.
    if (path.starts_with('/') && !drive) return path;
    if (!drive && base.empty()) return path;
    std::string root(base);
    // Keeps the join to one slash: base "/set/" and "D:r\1.kvz" give "/set/r/1.kvz".
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    return root + (path.starts_with('/') ? "" : "/") + path;
}

std::string FindLocalPath(std::string_view stored, std::string_view base) {
    const std::string mapped = LocalPath(stored, base);
    std::error_code ec;
    if (mapped.empty() || fs::exists(mapped, ec)) return mapped;
    fs::path found = mapped.starts_with('/') ? fs::path("/") : fs::path();
    for (const fs::path& part : fs::path(mapped).relative_path()) {
        const std::string name = part.string();
        // The empty part comes from a trailing slash.
        if (name.empty() || name == "." || name == "..") {
            found /= part;
            continue;
        }
        if (fs::exists(found / part, ec)) {
            found /= part;
            continue;
        }
        const std::string match = MatchInFolder(found, name);
        // One unmatched part gives up the whole correction, so the caller never gets a
        // half-corrected path.
        if (match.empty()) return mapped;
        found /= match;
    }
    return found.string();
}

std::string AccountSetFolder() {
    const CRootApp* app = CRootApp::Instance();
    return app ? app->GetDataFile().GetFileFolder() : std::string();
}
