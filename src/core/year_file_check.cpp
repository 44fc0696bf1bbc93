#include "core/year_file_check.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "platform/sql_read_error.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFirstYear = 1990;

// The year a file title stands for: all digits, at least 1990; 0 when it is not one.
int YearOfTitle(std::string_view title) {
    if (title.empty() ||
        !std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    std::size_t first = title.find_first_not_of('0');
    if (first == std::string_view::npos) return 0;
    std::string_view digits = title.substr(first);
    if (digits.size() > 9) return 0;  // no year, and beyond what an int holds
    int year = std::stoi(std::string(digits));
    return year >= kFirstYear ? year : 0;
}

// Linux knows no read-only attribute: a file nobody may write, or we may not, stands in for it.
bool IsReadOnly(const fs::path& path, fs::perms perms) {
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return (perms & anyWrite) == fs::perms::none || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace

YearFileCheck CheckYearFile(std::string_view pathText, std::string_view extension) {
    YearFileCheck check;
    if (pathText.empty()) {
        check.code = kYearFileEmptyName;
        return check;
    }
    // The extension comes from the file name alone: a dot in a folder name is no extension.
    std::string path(pathText);
    check.extension = extension;
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        path += "." + check.extension;
    else if (dot + 1 == path.size())
        path += check.extension;
    else
        check.extension = path.substr(dot + 1);

    std::error_code ec;
    const fs::path file = fs::absolute(fs::path(path), ec).lexically_normal();
    check.path = file.string();
    const fs::file_status status = fs::status(file, ec);
    const std::string name = file.filename().string();
    const std::string title = name.substr(0, name.rfind('.'));
    // In the order of the checks; each is cheap and harmless on a file that is not there.
    const std::pair<int, bool> refusals[] = {
        {kYearFileNotFound, !fs::exists(status)},
        {kYearFileIsFolder, fs::is_directory(status)},
        {kYearFileReadOnly, IsReadOnly(file, status.permissions())},
        // Devices, pipes and sockets are the nearest thing to a system file.
        {kYearFileSystem, !fs::is_regular_file(status)},
        // A leading dot hides a file; a name that is only an extension has no title to hide.
        {kYearFileHidden, !title.empty() && title.front() == '.'},
    };
    for (const auto& [code, refused] : refusals) {
        if (refused) {
            check.code = code;
            return check;
        }
    }
    check.year = YearOfTitle(title);
    if (check.year == 0) {
        check.code = kYearFileBadYear;
        return check;
    }
    check.folder = file.parent_path().string();
    return check;
}

std::string YearFileErrorText(int code, int year, std::string_view extension) {
    static constexpr std::array<std::pair<int, const char*>, 12> texts{{
        {kYearFileNotFound, "该文件不存在！"},
        {kYearFileEmptyName, "文件名为空！"},
        {kYearFileIsFolder, "Quibra账务数据文件不能是文件夹！"},
        {kYearFileReadOnly, "Quibra账务数据文件不能是只读文件！"},
        {kYearFileSystem, "Quibra账务数据文件不能是系统文件！"},
        {kYearFileHidden, "Quibra账务数据文件不能是隐藏文件！"},
        {kYearFileBadYear, "文件名不是由有效年度构成！"},
        {kYearFileNoSysTab, "无环境信息！"},
        {kYearFileNoOperators, "本账套无操作员！"},
        {kYearFileNoSuchOperator, "无此操作员！"},
        {kYearFileCannotOpen, "无法打开此文件！"},
        {kYearFileHeld, platform::kDataFileUnreadable},
    }};
    if (code == kYearFileWrongYear)
        return "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“" + std::to_string(year) + "." +
               std::string(extension) + "”";
    for (const auto& [c, text] : texts)
        if (c == code) return text;
    return {};
}
