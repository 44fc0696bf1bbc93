/*
 * Converts the chart of accounts to and from the text file of the interchange format. Export
 * measures the widest code part per level, pads the codes to those widths and writes one line per
 * account. Import goes the other way: ReadSubjectStructure takes the widths from the description,
 * FormatSubjectCode cuts the digits by them, and checkedSubject validates the line.
 * ReadCheckedSubjects drives the import and checks duplicates and parents across lines. It returns
 * rows and leaves storing them to the caller. The same widths must serve the whole file, since the
 * digits carry no level marks.
 */
#include "ledger/account_subject_text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/code_key.h"
#include "core/text_basics.h"
#include "core/typed_value.h"
#include "ledger/account_subject.h"
#include "ledger/interchange_data.h"
#include "platform/gbk.h"
#include "platform/whole_file.h"
#include "shell/interchange_file.h"

namespace {

using ledger::LeadingNumber;
using ledger::SplitAt;

// Measured on the code with its separators, in GBK bytes, so "1001-1-12" counts 9.
constexpr int kMaxCodeLength = 25;
constexpr int kMaxSeparators = 12;  // thirteen levels
constexpr int kNameBytes = 30;
constexpr int kUnitBytes = 10;  // FZN, which holds the unit

// Fits a number to exactly `width` characters: 12 with 4 gives "0012", while 1234 with 2 keeps the
// tail "34".
std::string zeroPadded(long long value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) > width)
        return text.substr(text.size() - static_cast<std::size_t>(width));
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// Where the subject file keeps each field; -1 for a field it does not have.
struct SubjectColumns {
    int code = -1, name = -1, unit = -1, currency = -1;
};

// Just the code column is required. The others may stay at -1, and subjectOfFields then reads them
// as empty.
std::optional<SubjectColumns> readColumns(std::string_view section) {
    const std::optional<ledger::FieldColumns> fields = ledger::ReadFieldColumns(section);
    if (!fields) return std::nullopt;
    SubjectColumns columns;
    columns.code = fields->of("科目代码");
    columns.name = fields->of("科目名称");
    columns.unit = fields->of("科目单位");
    columns.currency = fields->of("币别");
    if (columns.code < 0) return std::nullopt;
    return columns;
}

bool isAcceptableCode(const std::string& code) {
    return !code.empty() && platform::gbkLength(code) <= kMaxCodeLength &&
           IsValidClassCode(code, kMaxSeparators, '-');
}

// The row of one line's fields, or nothing when the code is no account code.
std::optional<CZwSubt> subjectOfFields(const std::vector<std::string>& fields, const SubjectColumns& columns,
                                       const std::vector<int>& widths) {
    // A column the file lacks reads as empty text. Other indexes are used as they are, so a line
    // must have as many fields as the columns assume.
    const auto field = [&](int index) {
        return index < 0 ? std::string() : fields[static_cast<std::size_t>(index)];
    };

    CZwSubt subject(CZwSubt::ledgerMode);
    // FormatSubjectCode answers an empty text for digits beyond the structure, and
    // isAcceptableCode turns that into "no row".
    const std::string code = FormatSubjectCode(TrimChars(field(columns.code), " \t\r\n"), widths);
    if (!isAcceptableCode(code)) return std::nullopt;
    subject.SetCode(code);
    subject.SetName(platform::gbkLeft(field(columns.name), kNameBytes));
    // The level follows from the code itself; SubjectColumns holds no column for a level in the
    // file.
    subject.m_lValue[CZwSubt::lClas] = code_key::levelOf(code);

    const std::string unit = TrimChars(field(columns.unit), " ");
    std::string currency;
    // A unit takes precedence: when a line has both, the currency is ignored and the account is
    // kept by quantity. A currency given as "1" is padded to "0001", the form of the codes in
    // `currencies`.
    if (columns.currency >= 0 && unit.empty()) {
        currency = platform::gbkLeft(TrimChars(field(columns.currency), " "), 4);
        if (!currency.empty()) currency = zeroPadded(LeadingNumber(currency), 4);
    }
    if (!unit.empty()) {
        subject.m_strValue[CZwSubt::sFz] = "1";
        subject.m_strValue[CZwSubt::sFzn] = platform::gbkLeft(unit, kUnitBytes);
    } else if (!currency.empty()) {
        subject.m_strValue[CZwSubt::sFz] = "2";
        subject.m_strValue[CZwSubt::sFzn] = currency;
    }
    return subject;
}

// False for an empty text, so a blank code or currency fails the check too.
bool allDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The checked row of one line of the subject file; refuses what the chart could not take.
CZwSubt checkedSubject(const ledger::CheckedFile& file, const ledger::CheckedLine& line,
                       const SubjectColumns& columns, const std::vector<int>& widths,
                       const std::set<std::string>& currencies) {
    // The order of the tests decides which message the user reads: a code that is too long is
    // reported with the structure, and what is left is reported as an invalid code. The code after
    // each refusal relies on RefuseLine throwing.
    const std::string digits = TrimChars(file.field(line, "科目代码"), " \t\r\n");
    if (const std::string beyond = CodeBeyondStructure(digits, widths); !beyond.empty())
        ledger::RefuseLine(file.name, line.number, beyond);
    std::optional<CZwSubt> subject;
    // The digits are tested before the cut because FormatSubjectCode rebuilds each slice from a
    // number, where a letter would vanish unnoticed.
    if (allDigits(digits)) subject = subjectOfFields(line.fields, columns, widths);
    if (!subject) ledger::RefuseLine(file.name, line.number, "科目代码“" + digits + "”不是有效的科目代码");
    const std::string& fz = subject->m_strValue[CZwSubt::sFz];
    // The raw text is tested besides the stored code, which was already cut to four bytes: "00012"
    // would otherwise pass as "0001". A currency next to a unit is not checked, as `fz` is then
    // "1".
    const std::string currency = TrimChars(file.field(line, "币别"), " ");
    if (fz == "2" && (!allDigits(currency) || currency.size() > 4 ||
                      !currencies.contains(subject->m_strValue[CZwSubt::sFzn])))
        ledger::RefuseLine(file.name, line.number, "币别“" + currency + "”不在货币中");
    return std::move(*subject);
}

}  // namespace

int GetSubjectLevelWidths(std::vector<int>& widths, CDaoDatabase* db) {
    widths.clear();
    platform::Statement codes(*db, "Select KNO From Subt");
    while (codes.step()) {
        const std::vector<std::string> levels = SplitAt(TrimChars(codes.text(0), " "), '-');
        // Levels are added as deeper codes turn up, keeping the widths found so far. "1001-1" and
        // "1001-12-3" together give 4,2,1; an empty table gives no widths and 0.
        if (levels.size() > widths.size()) widths.resize(levels.size(), 0);
        for (std::size_t j = 0; j < levels.size(); ++j)
            widths[j] = std::max(widths[j], platform::gbkLength(levels[j]));
    }
    return static_cast<int>(widths.size());
}

std::string JoinSubjectCode(std::string_view code, const std::vector<int>& widths) {
    const std::vector<std::string> levels = SplitAt(code, '-');
    std::string joined;
    // Stops at the shorter of the two lists, so an upper account gives a shorter text: "1001-1"
    // with 4,2,2 is "100101". The import tells the level from that length.
    for (std::size_t j = 0; j < levels.size() && j < widths.size(); ++j)
        joined += zeroPadded(LeadingNumber(levels[j]), widths[j]);
    return joined;
}

void ExportSubjectsToText(CDaoDatabase* db) {
    platform::CheckedTextFile out(kSubjectTextFile);
    std::vector<int> widths;
    // The widths must be known before the first line, because a longer code further down would
    // change the padding of the earlier ones.
    GetSubjectLevelWidths(widths, db);
    CKwDataArray subjects;
    CZwSubt(CZwSubt::ledgerMode).LoadAll(db, subjects, scopeSubtree, "", "Order By KNO");
    for (int i = 0; i < subjects.GetSize(); ++i) {
        const CKwData& s = subjects[i];
        const std::string& fz = s.m_strValue[CZwSubt::sFz];
        const std::string& fzn = s.m_strValue[CZwSubt::sFzn];
        // The fields are code, level, name, two fixed texts, unit and currency. `fz` selects which
        // of the last two is filled, since `fzn` holds either a unit or a currency code.
        const std::string line = JoinSubjectCode(s.GetCode(), widths) + "\t" +
                                 std::to_string(s.m_lValue[CZwSubt::lClas]) + "\t" +
                                 InterchangeText(s.GetName()) + "\t资产\t借\t" +
                                 (fz == "1" ? InterchangeText(fzn) : "") + "\t" + (fz == "2" ? fzn : "");
        out.writeLine(line);
    }
    // Reached only after the last line is written; an exception before it leaves the old file in
    // place.
    out.commit();
}

int ReadSubjectStructure(std::string_view description, std::vector<int>& widths) {
    widths.clear();
    const std::string structure = IniReadValue(IniReadSection(description, "科目"), "科目结构", 0);
    if (structure.empty()) return 0;
    for (const std::string& part : SplitAt(structure, ',')) {
        const long long width = LeadingNumber(part);
        // One bad width voids the whole structure, because the position of the later levels
        // depends on it. "4,2,2" gives three widths, "4,0,2" none.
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
        // The last slice may be shorter than its width and is accepted, so with 4,2 both "10011"
        // and "100101" give "1001-1". `pos` therefore moves by the slice's real length.
        const std::string_view part = digits.substr(pos, static_cast<std::size_t>(width));
        pos += part.size();
        code += (code.empty() ? "" : "-") + std::to_string(LeadingNumber(part));
    }
    // Digits left over after the last level void the code instead of being cut off.
    return pos < digits.size() ? std::string() : code;
}

std::string CodeBeyondStructure(std::string_view digits, const std::vector<int>& widths) {
    std::size_t total = 0;
    std::string structure;
    for (int width : widths) {
        total += static_cast<std::size_t>(width);
        structure += (structure.empty() ? "" : ",") + std::to_string(width);
    }
    // With 4,2,2 the limit is 8, so a nine-digit code gets the message and a shorter one passes.
    if (digits.size() <= total) return {};
    return "科目代码“" + std::string(digits) + "”有" + std::to_string(digits.size()) + "位，超出科目结构“" +
           structure + "”的" + std::to_string(total) + "位";
}

std::vector<CZwSubt> ReadCheckedSubjects(std::string_view description,
                                         const std::set<std::string>& currencies) {
    std::vector<int> widths;
    // The result is kept and not acted on yet: a missing structure is an error only if the file
    // has accounts.
    const bool structured = ReadSubjectStructure(description, widths) > 0;
    const ledger::CheckedFile file = ledger::ReadCheckedFile(description, "科目", {"科目代码"});
    // An empty chart is exported with an empty structure: it brings no account, and the import goes on.
    const bool emptyChart =
        IniReadValue(IniReadSection(description, "科目"), "科目结构", 0).empty() && file.lines.empty();
    if (emptyChart) return {};
    if (!structured) throw ledger::InterchangeRefusal("格式文件中[科目]段的科目结构有误，不能导入！");
    // The dereference relies on the code column being present, which is why ReadCheckedFile is
    // given its name as a required field.
    const SubjectColumns columns = *readColumns(IniReadSection(description, "科目"));
    std::vector<CZwSubt> subjects;
    std::map<std::string, int> lineOfCode;
    for (const ledger::CheckedLine& line : file.lines) {
        CZwSubt subject = checkedSubject(file, line, columns, widths, currencies);
        // Duplicates are found on the formatted code, so two different digit texts that yield the
        // same account collide as well. The map also keeps the line number for the parent check.
        if (!lineOfCode.emplace(subject.GetCode(), line.number).second)
            ledger::RefuseLine(file.name, line.number, "科目代码“" + subject.GetCode() + "”重复");
        subjects.push_back(std::move(subject));
    }
    // An account without the account above it could never be reached in the chart.
    for (const auto& [code, number] : lineOfCode) {
        // Runs after all lines are read, so a child may stand before its parent in the file.
        // "1001-1-2" needs "1001-1", which in turn needs "1001"; a code without a separator needs
        // none.
        const std::size_t cut = code.rfind('-');
        if (cut != std::string::npos && !lineOfCode.contains(code.substr(0, cut)))
            ledger::RefuseLine(file.name, number, "科目“" + code + "”的上级科目不在文件中");
    }
    return subjects;
}
