/*
 * Splits a typed path into a root and the rest, records the outcome as one state code, and can
 * create the folders the rest names. Both entry points that take a path reset the state before
 * splitting; the split works on a copy with "/" separators, while the path is kept as typed. Later
 * steps read that shared state: the existing-file check acts only on a valid one, and the message
 * lookup turns the current one into text.
 */
#include "core/file_names.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kForbidden = "?*|<>\"";

// A new state needs a row here and a higher count. Raising the count alone leaves an entry of 0
// with no text, and because GetMessage keeps the last match, that would blank the message of
// kNameEmpty.
constexpr std::array<std::pair<int, std::string_view>, 14> kMessages{{
    {kNameValid, "文件名正确！"},
    {kNameEmpty, "文件名为空！"},
    {kNameBadCharacters, "文件名不能包含以下字母！\n\n\t/?*|<>\""},
    {kNameExists, "文件名已存在！"},
    {kNameBadDrive, "文件名中含有无效驱动器名！"},
    {kNameNoDrive, "文件名无驱动器名！"},
    {kNameFolderNotCreated, "创建文件夹失败！"},
    {kNameNotLocal, "非本机文件名！"},
    {kNameFolderExists, "此文件夹已经存在！"},
    {kNamePathMissing, "当前路径不存在！"},
    {kNameNoParentFolder, "此文件夹的父文件夹不存在！"},
    {kNameSyntaxError, "文件名语法出错！"},
    {kNameDiskFull, "磁盘空间不够！"},
    {kNameIsExistingFile, "不是一个文件夹而是一个已存在的文件！"},
}};

std::string WithSlashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool Exists(const std::string& path) {
    // With the error code given, a path that cannot be examined counts as not existing instead of
    // throwing.
    std::error_code ec;
    return fs::exists(path, ec);
}

// Unlike kForbidden this includes the colon, because the root with its "name:" prefix is already
// cut off by now.
bool HasBadCharacters(std::string_view rest) {
    return rest.find_first_of(":?*|<>\"") != std::string_view::npos;
}

// Moves the text before the rest's first "/", with the "/", to the end of the root and gives it
// back as the component; FALSE, nothing moved, when the rest holds no "/".
bool TakeComponent(std::string& root, std::string& rest, std::string& component) {
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos) return false;
    component = rest.substr(0, slash);
    root += component + "/";
    rest.erase(0, slash + 1);
    return true;
}

}  // namespace

void CKwFileNameChecker::SplitNetworkRoot(std::string& root, std::string& rest) {
    if (rest.find("//") != std::string::npos || rest.starts_with('/')) {
        m_nState = kNameBadCharacters;
        rest.clear();  // a malformed path has no title
        return;
    }
    // "//server/share/dir/a.txt" arrives as root "//" and rest "server/share/dir/a.txt"; the two
    // takes leave root "//server/share/" and rest "dir/a.txt".
    if (!TakeComponent(root, rest, m_strMachine)) {
        m_strMachine = rest;
        root += rest;
        rest.clear();
        m_nState = kNameNoDrive;
        return;
    }
    if (!TakeComponent(root, rest, m_strDrive)) {
        m_strDrive = rest;
        root += rest;
        rest.clear();
    }
    if (!Exists(root)) m_nState = kNameBadDrive;
}

void CKwFileNameChecker::SplitRoot(std::string_view path, std::string& root, std::string& rest) {
    root.clear();
    rest.clear();
    if (path.empty()) {
        m_nState = kNameEmpty;
        return;
    }
    if (path.find_first_of(kForbidden) != std::string_view::npos) {
        m_nState = kNameBadCharacters;
        return;
    }
    const std::string p = WithSlashes(path);
    auto split = [&](std::size_t rootLength, std::string_view rootText) {
        root = rootText;
        rest = p.substr(rootLength);
    };
    // The order of the tests matters: "//" also starts with "/", and "./" and "../" also start
    // with ".", so the longer prefixes must be tried before the general ones.
    if (p.starts_with("//")) {
        split(2, "//");
        SplitNetworkRoot(root, rest);
    } else if (p == ".") {
        split(1, "./");
    } else if (p.starts_with('/')) {
        split(1, "/");
    } else if (p.starts_with("./") || p == "..") {
        split(2, p.substr(0, 2));
    } else if (p.starts_with("../")) {
        split(3, "../");
    } else if (p.starts_with('.')) {
        m_nState = kNameBadCharacters;  // a hidden name
    } else if (const std::size_t colon = p.find(':'); colon == std::string::npos) {
        split(0, "./");
    } else {
        m_strDrive = p.substr(0, colon);
        split(colon + 1, p.substr(0, colon + 1) + "/");
        // The root already ends in "/", so the one after the colon is dropped: "C:\data\a.txt"
        // gives drive "C", root "C:/" and rest "data/a.txt".
        if (rest.starts_with('/')) rest.erase(0, 1);
        if (!Exists(root)) m_nState = kNameBadDrive;
    }
}

void CKwFileNameChecker::Parse(std::string_view path) {
    m_strMachine.clear();
    m_strDrive.clear();
    m_strTitle.clear();
    m_strExt.clear();
    m_strPath = path;
    m_nState = kNameValid;
    std::string root, rest;
    SplitRoot(path, root, rest);
    if (HasBadCharacters(rest)) {
        m_nState = kNameBadCharacters;
        return;
    }
    // Title and extension come from the last component only: a point in a folder name is no extension.
    const std::string name = rest.substr(rest.rfind('/') + 1);
    // The last point counts: "a.tar.gz" has title "a.tar" and extension "gz". Without a point the
    // whole name is the title.
    const std::size_t point = name.rfind('.');
    m_strTitle = name.substr(0, point);
    if (point != std::string::npos) m_strExt = name.substr(point + 1);
}

void CKwFileNameChecker::CheckFileExists() {
    if (m_nState != kNameValid) return;
    std::error_code ec;
    const fs::path file = WithSlashes(m_strPath);
    if (fs::exists(file, ec) && !fs::is_directory(file, ec)) m_nState = kNameExists;
}

int CKwFileNameChecker::GetMessage(std::string& text) const {
    text.clear();
    for (const auto& [state, message] : kMessages)
        if (state == m_nState) text = message;
    return m_nState;
}

void CKwFileNameChecker::MakeFolders(std::string_view path) {
    // The path to make is the one checked for an existing file of that name.
    m_strPath = path;
    m_nState = kNameValid;
    std::string root, rest;
    SplitRoot(path, root, rest);
    // Runs before the loop so that a path naming an existing file ends with kNameExists and no
    // folder made; it also leaves a state set by SplitRoot as it is.
    CheckFileExists();
    if (m_nState != kNameValid) return;
    if (HasBadCharacters(rest)) {
        m_nState = kNameBadCharacters;
        return;
    }
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::size_t length = slash == std::string::npos ? rest.size() : slash + 1;
        // The root grows by one component a turn, since create_directory makes a single level and
        // needs its parent: "a/b/c" tries "./a/", "./a/b/", then "./a/b/c". Folders made before a
        // failure stay.
        root += rest.substr(0, length);
        rest.erase(0, length);
        std::error_code ec;
        if (!Exists(root) && !fs::create_directory(root, ec)) {
            m_nState = kNameFolderNotCreated;
            return;
        }
    }
}
