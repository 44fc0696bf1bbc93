#include "ledger/account_subject_text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

#include "core/code_key.h"
#include "core/text_basics.h"
#include "core/typed_value.h"
#include "ledger/account_subject.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"
#include "shell/interchange_file.h"

namespace {

constexpr int kMaxCodeLength = 25;
constexpr int kMaxSeparators = 12;  // thirteen levels
constexpr int kNameBytes = 30;

std::vector<std::string> splitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

long long numberOf(std::string_view digits) {
    return std::strtoll(std::string(digits).c_str(), nullptr, 10);
}

std::string zeroPadded(long long value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) > width)
        return text.substr(text.size() - static_cast<std::size_t>(width));
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// Where the subject file keeps each field; -1 for a field it does not have.
struct SubjectColumns {
    int code = -1, name = -1, unit = -1, currency = -1;
    int count = 0;
};

std::optional<SubjectColumns> readColumns(std::string_view section) {
    SubjectColumns columns;
    columns.count = static_cast<int>(numberOf(platform::gbkLeft(IniReadValue(section, "字段数", 0), 3)));
    if (columns.count < 1) return std::nullopt;
    const std::pair<const char*, int SubjectColumns::*> known[] = {
        {"科目代码", &SubjectColumns::code},
        {"科目名称", &SubjectColumns::name},
        {"科目单位", &SubjectColumns::unit},
        {"币别", &SubjectColumns::currency},
    };
    for (int i = 0; i < columns.count; ++i) {
        const std::vector<std::string> parts = splitAt(IniReadValue(section, "字段", i), ',');
        if (parts.size() < 2) continue;
        const int index = static_cast<int>(numberOf(platform::gbkLeft(parts[1], 3)));
        if (index < 0 || index >= columns.count) continue;
        for (const auto& [name, member] : known)
            if (parts[0] == name) columns.*member = index;
    }
    if (columns.code < 0) return std::nullopt;
    return columns;
}

std::optional<std::string> readFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return platform::fromGb18030(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Lines end at CR or LF; empty lines are left out.
std::vector<std::string> linesOf(std::string_view text) {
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

bool isAcceptableCode(const std::string& code) {
    return !code.empty() && platform::gbkLength(code) <= kMaxCodeLength &&
           IsValidClassCode(code, kMaxSeparators, '-');
}

// The row of one line of the file, or nothing when the line is to be skipped.
std::optional<CZwSubt> subjectOfLine(const std::string& line, const SubjectColumns& columns,
                                     const std::vector<int>& widths) {
    if (TrimChars(line, " \t").empty()) return std::nullopt;
    const std::vector<std::string> fields = splitAt(line, '\t');
    if (static_cast<int>(fields.size()) != columns.count) return std::nullopt;
    const auto field = [&](int index) {
        return index < 0 ? std::string() : fields[static_cast<std::size_t>(index)];
    };

    CZwSubt subject(CZwSubt::ledgerMode);
    const std::string code = FormatSubjectCode(TrimChars(field(columns.code), " \t\r\n"), widths);
    if (!isAcceptableCode(code)) return std::nullopt;
    subject.SetCode(code);
    subject.SetName(platform::gbkLeft(field(columns.name), kNameBytes));
    subject.m_lValue[CZwSubt::lClas] = code_key::levelOf(code);

    const std::string unit = TrimChars(field(columns.unit), " ");
    std::string currency;
    if (columns.currency >= 0 && unit.empty()) {
        currency = platform::gbkLeft(TrimChars(field(columns.currency), " "), 4);
        if (!currency.empty()) currency = zeroPadded(numberOf(currency), 4);
    }
    if (!unit.empty()) {
        subject.m_strValue[CZwSubt::sFz] = "1";
        subject.m_strValue[CZwSubt::sFzn] = unit;
    } else if (!currency.empty()) {
        subject.m_strValue[CZwSubt::sFz] = "2";
        subject.m_strValue[CZwSubt::sFzn] = currency;
    }
    return subject;
}

}  // namespace

int GetSubjectLevelWidths(std::vector<int>& widths, CDaoDatabase* db) {
    widths.clear();
    platform::Statement codes(*db, "Select KNO From Subt");
    while (codes.step()) {
        const std::vector<std::string> levels = splitAt(TrimChars(codes.text(0), " "), '-');
        if (levels.size() > widths.size()) widths.resize(levels.size(), 0);
        for (std::size_t j = 0; j < levels.size(); ++j)
            widths[j] = std::max(widths[j], platform::gbkLength(levels[j]));
    }
    return static_cast<int>(widths.size());
}

std::string JoinSubjectCode(std::string_view code, const std::vector<int>& widths) {
    const std::vector<std::string> levels = splitAt(code, '-');
    std::string joined;
    for (std::size_t j = 0; j < levels.size() && j < widths.size(); ++j)
        joined += zeroPadded(numberOf(levels[j]), widths[j]);
    return joined;
}

void ExportSubjectsToText(CDaoDatabase* db) {
    std::ofstream out(kSubjectTextFile, std::ios::binary | std::ios::trunc);
    if (!out) return;
    std::vector<int> widths;
    GetSubjectLevelWidths(widths, db);
    CKwDataArray subjects;
    CZwSubt(CZwSubt::ledgerMode).LoadAll(db, subjects, scopeSubtree, "", "Order By KNO");
    for (int i = 0; i < subjects.GetSize(); ++i) {
        const CKwData& s = subjects[i];
        const std::string& fz = s.m_strValue[CZwSubt::sFz];
        const std::string& fzn = s.m_strValue[CZwSubt::sFzn];
        const std::string line = JoinSubjectCode(s.GetCode(), widths) + "\t" +
                                 std::to_string(s.m_lValue[CZwSubt::lClas]) + "\t" + s.GetName() +
                                 "\t资产\t借\t" + (fz == "1" ? fzn : "") + "\t" + (fz == "2" ? fzn : "");
        out << platform::toGb18030(line) << "\r\n";
    }
}

int ReadSubjectStructure(std::string_view description, std::vector<int>& widths) {
    widths.clear();
    const std::string structure = IniReadValue(IniReadSection(description, "科目"), "科目结构", 0);
    if (structure.empty()) return 0;
    for (const std::string& part : splitAt(structure, ',')) {
        const long long width = numberOf(part);
        if (width < 1 || width > 10) {
            widths.clear();
            return 0;
        }
        widths.push_back(static_cast<int>(width));
    }
    return static_cast<int>(widths.size());
}

std::string FormatSubjectCode(std::string_view digits, const std::vector<int>& widths) {
    std::string code;
    std::size_t pos = 0;
    for (int width : widths) {
        if (pos >= digits.size()) break;
        const std::string_view part = digits.substr(pos, static_cast<std::size_t>(width));
        pos += part.size();
        code += (code.empty() ? "" : "-") + std::to_string(numberOf(part));
    }
    return code;
}

void ImportSubjectsFromText(std::string_view description, CDaoDatabase* db) {
    const std::string section = IniReadSection(description, "科目");
    if (section.empty()) return;
    std::vector<int> widths;
    if (ReadSubjectStructure(description, widths) == 0) return;
    const std::optional<SubjectColumns> columns = readColumns(section);
    if (!columns) return;
    const std::optional<std::string> text = readFile(IniReadValue(section, "文件名", 0));
    if (!text) return;

    platform::Transaction work(*db);
    for (const std::string& line : linesOf(*text)) {
        std::optional<CZwSubt> subject = subjectOfLine(line, *columns, widths);
        if (!subject) continue;
        // A code the chart already holds would make two accounts of one code.
        if (GetSqlLong(db, "Select Count(*) From Subt Where KNO=" + platform::sqlQuote(subject->GetCode())) >
            0)
            continue;
        subject->InsertRow(platform::dbFailOnError, db);
    }
    db->execute("Update SUBT Set FZ='0',FZN='' Where FZ='2' And FZN Not In (Select WNO From Wbt)",
                platform::dbFailOnError);
    work.commit();
}
