#include "ledger/interchange_data.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>

#include "core/import_notes.h"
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

[[noreturn]] void Refuse(const std::string& what) {
    throw InterchangeRefusal(what + "，不能导入！");
}

bool DistinctPositions(const FieldColumns& columns) {
    std::set<int> positions;
    for (const auto& [name, position] : columns.index)
        if (!positions.insert(position).second) return false;
    return true;
}

FieldColumns CheckedColumns(std::string_view section, std::string_view name,
                            std::initializer_list<const char*> required) {
    const std::string heading = "格式文件中[" + std::string(name) + "]段";
    const std::optional<FieldColumns> columns = ReadFieldColumns(section);
    // A writer may declare more fields than it describes (those are never read); every line it wrote
    // has to give a field of its own in a place of its own.
    const int described = IniValueCount(section, "字段");
    if (!columns || described > columns->count || static_cast<int>(columns->index.size()) != described ||
        !DistinctPositions(*columns))
        Refuse(heading + "的字段说明不全");
    for (const char* field : required)
        if (columns->of(field) < 0) Refuse(heading + "缺少字段“" + field + "”");
    return *columns;
}

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte no sequence starts with.
std::size_t Utf8SequenceLength(unsigned char c) {
    return c < 0x80                 ? 1
           : c >= 0xC2 && c <= 0xDF ? 2
           : c >= 0xE0 && c <= 0xEF ? 3
           : c >= 0xF0 && c <= 0xF4 ? 4
                                    : 0;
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
        const std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(bytes[i]));
        if (n == 0 || i + n > bytes.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        wide = wide || n >= 3;
        i += n;
    }
    return wide;
}

CheckedSection ReadCheckedSection(std::string_view description, std::string_view section,
                                  std::initializer_list<const char*> required) {
    const std::string text = IniReadSection(description, section);
    if (text.empty()) Refuse("格式文件中无[" + std::string(section) + "]段");
    return {IniReadValue(text, "文件名", 0), CheckedColumns(text, section, required)};
}

bool HasDescribedFile(std::string_view description, std::string_view section, const std::string& usualName) {
    // The format's readers pass over a section that names no data file, as over a missing one.
    const std::string text = IniReadSection(description, section);
    if (!IniReadValue(text, "文件名", 0).empty()) return true;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(usualName, ec)))
        Refuse("格式文件中" +
               (text.empty() ? "无[" + std::string(section) + "]段"
                             : "[" + std::string(section) + "]段没有文件名") +
               "，文件夹中却有数据文件“" + usualName + "”：格式文件可能不完整");
    return false;
}

CheckedFile ReadCheckedFile(std::string_view description, std::string_view section,
                            std::initializer_list<const char*> required) {
    CheckedSection checked = ReadCheckedSection(description, section, required);
    return ReadCheckedDataFile(checked.name, std::move(checked.columns));
}

CheckedFile ReadCheckedDataFile(const std::string& name, FieldColumns columns) {
    CheckedFile file{name, std::move(columns), {}};
    ForEachCheckedLine(file.name, file.columns,
                       [&](CheckedLine& line) { file.lines.push_back(std::move(line)); });
    return file;
}

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;
constexpr char kDosEndOfFile = '\x1A';

// Whether the bytes fed so far, in pieces, look like UTF-8 as LooksLikeUtf8 tells it of the whole.
class Utf8Scan {
  public:
    void feed(std::string_view bytes) {
        if (!valid_) return;
        carry_.append(bytes);
        if (first_ && carry_.size() >= 3) {
            first_ = false;
            marked_ = carry_.starts_with("\xEF\xBB\xBF");
        }
        std::size_t i = 0;
        while (i < carry_.size()) {
            const std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(carry_[i]));
            if (n == 0) valid_ = false;
            if (n == 0 || i + n > carry_.size()) break;
            for (std::size_t k = 1; k < n; ++k)
                if ((static_cast<unsigned char>(carry_[i + k]) & 0xC0) != 0x80) valid_ = false;
            if (!valid_) break;
            wide_ = wide_ || n >= 3;
            i += n;
        }
        carry_.erase(0, i);
    }
    bool decided() const { return marked_ || !valid_; }
    // At the end of the bytes: a sequence cut off makes them no UTF-8.
    bool utf8() const { return marked_ || (valid_ && wide_ && carry_.empty()); }

  private:
    std::string carry_;
    bool first_ = true, marked_ = false, valid_ = true, wide_ = false;
};

// Reads the file in pieces, handing on each physical line (CR LF, LF or a lone CR end it) with whether
// it was ended; the line's text does not outlive the call.
class LineStream {
  public:
    explicit LineStream(std::ifstream& in) : in_(in) {}

    bool next(std::string_view& line, bool& ended) {
        for (;;) {
            const std::size_t end = buffer_.find_first_of("\r\n", start_);
            // A CR at the end of what was read may be the first half of CR LF.
            const bool complete =
                end != std::string::npos && (buffer_[end] == '\n' || end + 1 < buffer_.size() || eof_);
            if (complete) {
                line = std::string_view(buffer_).substr(start_, end - start_);
                ended = true;
                start_ =
                    end +
                    (buffer_[end] == '\r' && end + 1 < buffer_.size() && buffer_[end + 1] == '\n' ? 2 : 1);
                return true;
            }
            if (eof_) {
                if (start_ >= buffer_.size()) return false;
                line = std::string_view(buffer_).substr(start_);
                ended = false;
                start_ = buffer_.size();
                return true;
            }
            buffer_.erase(0, start_);
            start_ = 0;
            const std::size_t had = buffer_.size();
            buffer_.resize(had + kChunk);
            in_.read(buffer_.data() + had, static_cast<std::streamsize>(kChunk));
            buffer_.resize(had + static_cast<std::size_t>(in_.gcount()));
            eof_ = !in_;
            // A DOS copy may end a text with its end-of-file mark: it is no part of the last line.
            if (eof_ && buffer_.ends_with(kDosEndOfFile)) buffer_.pop_back();
        }
    }

  private:
    std::ifstream& in_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool eof_ = false;
};

}  // namespace

void ForEachCheckedLine(const std::string& name, const FieldColumns& columns,
                        const std::function<void(CheckedLine&)>& visit) {
    std::error_code ec;
    std::ifstream in(name, std::ios::binary);
    if (name.empty() || !std::filesystem::is_regular_file(name, ec) || !in)
        Refuse("数据文件“" + name + "”不存在或不能读");
    Utf8Scan scan;
    std::string piece(kChunk, '\0');
    while (!scan.decided() && in.read(piece.data(), static_cast<std::streamsize>(kChunk)).gcount() > 0)
        scan.feed(std::string_view(piece.data(), static_cast<std::size_t>(in.gcount())));
    if (scan.utf8()) Refuse("数据文件“" + name + "”是UTF-8编码的文本，应为GB18030编码");
    piece = {};
    in.clear();
    in.seekg(0);
    // GB18030 never uses CR or LF inside a character: each line decodes on its own.
    LineStream lines(in);
    std::string_view bytes;
    bool ended = false;
    CheckedLine line;
    long euros = 0;
    for (int number = 1; lines.next(bytes, ended); ++number) {
        std::string text = FromInterchangeBytes(bytes, euros);
        if (number == 1) text = WithoutByteOrderMark(std::move(text));
        // The codec puts U+FFFD where bytes are no character of the encoding.
        if (text.find("\xEF\xBF\xBD") != std::string::npos)
            RefuseLine(name, number, "含有GB18030编码以外的字节");
        if (text.find('\0') != std::string::npos) RefuseLine(name, number, "含有空字符");
        if (text.find_first_not_of(" \t") == std::string::npos) continue;
        line.number = number;
        line.fields = SplitAt(text, '\t');
        // A writer that joins its lines leaves the last without an end: taken when it has all its
        // fields (the reader then checks each); one with fewer is a file cut off.
        if (static_cast<int>(line.fields.size()) != columns.count)
            RefuseLine(name, number,
                       ended ? "有" + std::to_string(line.fields.size()) + "个字段，应为" +
                                   std::to_string(columns.count) + "个"
                             : std::string("不完整（文件在行中结束）"));
        visit(line);
    }
    CImportNotes::Add(EuroBytesText("数据文件“" + name + "”", euros));
}

}  // namespace ledger
