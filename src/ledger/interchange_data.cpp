#include "ledger/interchange_data.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/gbk.h"
#include "shell/interchange_file.h"

namespace ledger {

int FieldColumns::of(std::string_view name) const {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

std::optional<FieldColumns> ReadFieldColumns(std::string_view section) {
    FieldColumns columns;
    columns.count = static_cast<int>(LeadingNumber(platform::gbkLeft(IniReadValue(section, "字段数", 0), 3)));
    if (columns.count < 1) return std::nullopt;
    for (int i = 0; i < columns.count; ++i) {
        const std::vector<std::string> parts = SplitAt(IniReadValue(section, "字段", i), ',');
        if (parts.size() < 2) continue;
        const int position = static_cast<int>(LeadingNumber(platform::gbkLeft(parts[1], 3)));
        if (position < 0 || position >= columns.count) continue;
        columns.index[parts[0]] = position;
    }
    return columns;
}

std::optional<std::string> ReadGbTextFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return platform::fromGb18030(std::string(std::istreambuf_iterator<char>(in), {}));
}

void RefuseNul(std::string_view text, std::string_view path) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return;
    int line = 1;
    for (std::size_t i = 0; i < nul; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
    throw std::runtime_error("数据文件“" + std::string(path) + "”第" + std::to_string(line) +
                             "行含有空字符，不能导入！");
}

std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) lines.emplace_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return lines;
}

std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

long long LeadingNumber(std::string_view text) {
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

}  // namespace ledger
