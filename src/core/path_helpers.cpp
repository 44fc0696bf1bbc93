/*
 * Takes paths apart as text and finds files on disk whatever the case of their extension. The text
 * functions turn backslashes into slashes first, so their results have slashes only. The searches
 * build on them: one climbs from a path through its parent folders, another goes down a folder
 * tree in sorted order. The year functions split a path at its trailing numeric folders into root,
 * year and tail, and complete a short numeric path from a base path.
 */
#include "core/path_helpers.h"

#include <fnmatch.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <vector>

#include "core/text_basics.h"

namespace fs = std::filesystem;

namespace {

std::string WithSlashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Position of the point that starts the last component's extension, npos when there is none.
std::size_t ExtensionPoint(std::string_view path) {
    const std::size_t point = path.rfind('.');
    if (point == std::string_view::npos) return point;
    const std::size_t slash = path.rfind('/');
    // A point before the last slash belongs to a folder name: "a.b/c" has no extension.
    return slash != std::string_view::npos && slash > point ? std::string_view::npos : point;
}

// Empty for a path that ends in "/"; the loops that climb a path stop at an empty name.
std::string LastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Without FNM_PERIOD a leading point is matched like any other character, so "*.WMX" also finds
// ".wmx".
bool MatchesIgnoringCase(std::string_view pattern, const std::string& name) {
    return fnmatch(std::string(pattern).c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

// folder/stem.ext with the extension in any case; "" when there is no such file.
std::string FileWithExtension(const std::string& folder, const std::string& stem, std::string_view ext) {
    // The exact spelling is tried first, so it wins over other spellings and saves reading the
    // folder.
    const std::string exact = folder + "/" + stem + "." + std::string(ext);
    if (IsFile(exact)) return exact;
    std::error_code ec;
    // An empty folder stands for the root, since GetParentFolder gives "" for "/a.kvz".
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "/" : folder, ec)) {
        const std::string name = entry.path().filename().string();
        // GetFileExt returns capitals, so `ext` must be passed in capitals. The stem has to match
        // in case too.
        if (name.size() == stem.size() + 1 + ext.size() && name.starts_with(stem + ".") &&
            GetFileExt(name) == ext && !entry.is_directory(ec))
            return folder + "/" + name;
    }
    return {};
}

// Sorted so that a search with several matches does not depend on the order in which the file
// system lists them. A folder that cannot be opened gives an empty list.
std::vector<fs::directory_entry> SortedEntries(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    return entries;
}

// The files of a folder come before its subfolders; after that each subfolder is searched to its
// full depth before the next. `folder` becomes the folder that holds the match, and changes only
// on success.
bool FindFileBelow(std::string& folder, std::string_view pattern) {
    const std::vector<fs::directory_entry> entries = SortedEntries(folder);
    std::error_code ec;
    for (const auto& entry : entries) {
        if (!entry.is_directory(ec) && MatchesIgnoringCase(pattern, entry.path().filename().string())) {
            folder = entry.path().string();
            return true;
        }
    }
    for (const auto& entry : entries) {
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;  // a linked folder could loop
        std::string sub = entry.path().string();
        if (FindFileBelow(sub, pattern)) {
            folder = sub;
            return true;
        }
    }
    return false;
}

// from_chars leaves the value alone on failure, so an empty text or a number too large for int
// gives 0.
int ReadInt(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace

std::string GetFileExt(std::string_view path) {
    const std::string p = WithSlashes(path);
    const std::size_t point = ExtensionPoint(p);
    return point == std::string::npos ? std::string() : ToUpperAscii(p.substr(point + 1));
}

std::string RemoveFileExt(std::string_view path) {
    const std::string p = WithSlashes(path);
    return p.substr(0, ExtensionPoint(p));
}

std::string GetFileBaseName(std::string_view path) {
    return LastComponent(RemoveFileExt(path));
}

// "/a/b" gives "/a"; "/a" and "a" both give "". One trailing slash is ignored.
std::string GetParentFolder(std::string_view path) {
    std::string p = WithSlashes(path);
    if (!p.empty() && p.back() == '/') p.pop_back();
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    p.resize(slash);
    // What is left of "a//b" would end in a slash; it counts as having no parent.
    return !p.empty() && p.back() == '/' ? std::string() : p;
}

// Looks beside each folder for a KVZ file of the folder's name. "/d/A/B/c.txt" tries c in /d/A/B,
// then B in /d/A, then A in /d. The climb ends before the root folder itself is searched.
std::string FindKvzFileUpward(std::string_view path) {
    std::string p = RemoveFileExt(path);
    for (;;) {
        const std::string name = LastComponent(p);
        if (name.empty()) return {};
        p = GetParentFolder(p);
        if (p.empty()) return {};
        if (std::string file = FileWithExtension(p, name, "KVZ"); !file.empty()) return file;
    }
}

bool HasWmxFile(std::string_view motherFile) {
    const std::string parent = GetParentFolder(motherFile);
    const std::string title = GetFileBaseName(motherFile);
    if (!FileWithExtension(parent, title, "WMX").empty()) return true;
    // A separate variable, because FindFileInFolder overwrites the folder it is given.
    std::string folder = parent + "/" + title;
    return FindFileInFolder(folder, "*.WMX");
}

// On success `folder` becomes the folder of the match, not the file's path. Patterns with a blank
// or one of the listed signs are refused.
bool FindFileInFolder(std::string& folder, std::string_view pattern) {
    if (folder.empty() || pattern.find_first_of(" #%;/\\") != std::string_view::npos) return false;
    std::string start = WithSlashes(folder);
    if (start.size() > 1 && start.back() == '/') start.pop_back();
    if (!FindFileBelow(start, pattern)) return false;
    folder = start;
    return true;
}

// Only a result of 1, a path without extension, fills the outputs. "/d/2023/4/5" gives root "/d",
// year 2023 and tail "4/5".
int ParseYearPath(std::string_view path, std::string& root, int& year, std::string& tail) {
    const std::string p = WithSlashes(path);
    const std::string ext = GetFileExt(p);
    if (ext == "KVZ") return 2;
    if (ext == "WMX") return 3;
    if (!ext.empty()) return -2;
    root = p;
    tail.clear();
    std::string previous;
    for (;;) {
        const std::string name = GetFileBaseName(root);
        // The extension is checked as well, because the base name of a folder "2023.1" alone would
        // pass as a number.
        if (name.empty() || !GetFileExt(root).empty() || !IsAllDigits(name)) break;
        root = GetParentFolder(root);
        // The component read last may turn out to be the year, so it waits in `previous` and joins
        // the tail only when another number stands above it.
        tail = tail.empty() ? previous : previous + "/" + tail;
        previous = name;
    }
    // Without a numeric component `previous` is empty and the year is 0.
    year = ReadInt(previous);
    return 1;
}

void ResolveYearPath(std::string& target, std::string_view base) {
    // Kept apart because `target` is overwritten before the reference is needed again.
    const std::string reference = WithSlashes(target);
    std::string baseRoot, baseTail, root, tail;
    int baseYear = 0, year = 0;
    if (ParseYearPath(base, baseRoot, baseYear, baseTail) != 1) return;
    if (ParseYearPath(reference, root, year, tail) != 1) return;
    target = root + "/" + std::to_string(year) + "/" + tail;
    // A reference with a root of its own takes nothing from the base.
    if (!root.empty()) return;
    // A purely numeric reference replaces as many trailing components of the base as it has.
    std::string kept = std::to_string(baseYear) + "/" + baseTail;
    for (int fields = CountFields(reference, '/', '"'); fields > 0; --fields)
        kept = GetParentFolder(kept);
    // With base "/d/2023/4/5", the reference "7" leaves "2023/4" and gives "/d/2023/4/7";
    // "2024/1/2" replaces all three components and gives "/d/2024/1/2".
    target = kept.empty() ? baseRoot + "/" + reference : baseRoot + "/" + kept + "/" + reference;
}
