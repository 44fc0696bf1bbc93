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

namespace ledger {

namespace {

const std::string kNoField;

// The line breaks of a data file: CR LF, LF or a lone CR each end one line.
struct PhysicalLine {
    std::string_view text;
    bool ended = false;
};

std::vector<PhysicalLine> PhysicalLines(std::string_view text) {
    std::vector<PhysicalLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({text.substr(start), false});
            break;
        }
        lines.push_back({text.substr(start, end - start), true});
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

int LineOfOffset(std::string_view text, std::size_t offset) {
    int line = 1;
    for (const PhysicalLine& l : PhysicalLines(text.substr(0, offset)))
        if (l.ended) ++line;
    return line;
}

[[noreturn]] void Refuse(const std::string& what) {
    throw InterchangeRefusal(what + "，不能导入！");
}

FieldColumns CheckedColumns(std::string_view section, std::string_view name,
                            std::initializer_list<const char*> required) {
    const std::string heading = "格式文件中[" + std::string(name) + "]段";
    const std::optional<FieldColumns> columns = ReadFieldColumns(section);
    if (!columns || IniValueCount(section, "字段") != columns->count ||
        static_cast<int>(columns->index.size()) != columns->count)
        Refuse(heading + "的字段说明不全");
    for (const char* field : required)
        if (columns->of(field) < 0) Refuse(heading + "缺少字段“" + field + "”");
    return *columns;
}

// The file's text in UTF-8, refused when it is not GB18030 text.
std::string DecodedStrictly(const std::string& name, const std::string& bytes) {
    if (LooksLikeUtf8(bytes)) Refuse("数据文件“" + name + "”是UTF-8编码的文本，应为GB18030编码");
    std::string text = platform::fromGb18030(bytes);
    // The codec puts U+FFFD where bytes are no character of the encoding.
    if (const std::size_t bad = text.find("\xEF\xBF\xBD"); bad != std::string::npos)
        RefuseLine(name, LineOfOffset(text, bad), "含有GB18030编码以外的字节");
    RefuseNul(text, name);
    return text;
}

}  // namespace

void RefuseLine(std::string_view file, int line, std::string_view what) {
    Refuse("数据文件“" + std::string(file) + "”第" + std::to_string(line) + "行" + std::string(what));
}

const std::string& CheckedFile::field(const CheckedLine& line, std::string_view fieldName) const {
    const int i = columns.of(fieldName);
    return i < 0 ? kNoField : line.fields[static_cast<std::size_t>(i)];
}

bool LooksLikeUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return true;
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = c < 0x80                 ? 1
                              : c >= 0xC2 && c <= 0xDF ? 2
                              : c >= 0xE0 && c <= 0xEF ? 3
                              : c >= 0xF0 && c <= 0xF4 ? 4
                                                       : 0;
        if (n == 0 || i + n > bytes.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        wide = wide || n >= 3;
        i += n;
    }
    return wide;
}

CheckedFile ReadCheckedFile(std::string_view description, std::string_view section,
                            std::initializer_list<const char*> required) {
    const std::string text = IniReadSection(description, section);
    if (text.empty()) Refuse("格式文件中无[" + std::string(section) + "]段");
    return ReadCheckedDataFile(IniReadValue(text, "文件名", 0), CheckedColumns(text, section, required));
}

CheckedFile ReadCheckedDataFile(const std::string& name, FieldColumns columns) {
    CheckedFile file{name, std::move(columns), {}};
    std::error_code ec;
    std::ifstream in(file.name, std::ios::binary);
    if (file.name.empty() || !std::filesystem::is_regular_file(file.name, ec) || !in)
        Refuse("数据文件“" + file.name + "”不存在或不能读");
    const std::string utf8 = DecodedStrictly(file.name, std::string(std::istreambuf_iterator<char>(in), {}));
    int number = 0;
    for (const PhysicalLine& line : PhysicalLines(utf8)) {
        ++number;
        if (line.text.find_first_not_of(" \t") == std::string_view::npos && line.ended) continue;
        if (!line.ended) RefuseLine(file.name, number, "不完整（文件在行中结束）");
        std::vector<std::string> fields = SplitAt(line.text, '\t');
        if (static_cast<int>(fields.size()) != file.columns.count)
            RefuseLine(file.name, number,
                       "有" + std::to_string(fields.size()) + "个字段，应为" +
                           std::to_string(file.columns.count) + "个");
        file.lines.push_back({number, std::move(fields)});
    }
    return file;
}

}  // namespace ledger
