/*
 * Finds the report sheets that feed a sum and adds their numbers into a target sheet.
 * GenerateSumSources reads the program text, hands each finished block to Collector, which
 * searches folders and year files, and returns one text line per sheet. SplitSumSources and
 * ParseSumSource turn such lines back into sources, and LoadSumSource reads one into a BbSumSheet.
 * ClearSumTarget, if wanted, has to run before the first AddSumSource, which builds the total up
 * in the target's own texts. ReadSumSettings and ComposeSumSettings share one stored form and must
 * change together.
 */
#include "reports/bb_sum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/number_text.h"
#include "core/path_helpers.h"
#include "core/text_basics.h"
#include "platform/prompt.h"
#include "reports/bb_local_path.h"

namespace fs = std::filesystem;

namespace {

constexpr char kEsc = '\x1b';
// The order matches Keyword, whose values index this table and the arrays in Block.
constexpr std::string_view kKeywords[] = {"文件", "账套位置", "年度", "母表号", "子表号"};
enum Keyword { kFile, kPlaces, kYears, kNumbers, kSubs, kNone };
// A place such as "/" would walk the whole file system: account-set folders sit a few levels down.
constexpr std::size_t kMaxFolders = 2000;
// The place itself is depth 0, so folders down to depth 8 are taken; a deeper one fails the walk.
constexpr int kMaxDepth = 8;

std::string Trim(std::string_view text) {
    return TrimChars(text, " \t\r\n");
}

// A stored or typed text ends at its first NUL, as the edit that shows it does.
std::string_view BeforeNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// Empty items are dropped, so "a;;b" gives a and b, and a blank value gives an empty list, which
// Collect replaces by a default. Without a further ";" `end` is npos and the substr runs to the
// end of the text.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = value.find(';', start);
        if (std::string item = Trim(value.substr(start, end - start)); !item.empty()) items.push_back(item);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, IsDigit);
}

// Digits only, within the range of a report number; nothing otherwise.
std::optional<int> ReadNumber(std::string_view text) {
    int value = 0;
    if (!AllDigits(text)) return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Range {
    int first = 0;
    int last = 0;
};

// "a" or "a:b" with a not above b; `digits` > 0 asks for exactly that many digits in each.
std::optional<Range> ReadRange(const std::string& element, std::size_t digits) {
    const std::size_t colon = element.find(':');
    // "2001:2003" gives 2001 to 2003 and "2001" gives the same year twice. "2001:" and "1:2:3" are
    // refused, as the part after the first colon is then not all digits.
    const std::string first = Trim(element.substr(0, colon));
    const std::string last = colon == std::string::npos ? first : Trim(element.substr(colon + 1));
    if (digits > 0 && (first.size() != digits || last.size() != digits)) return std::nullopt;
    const std::optional<int> from = ReadNumber(first);
    const std::optional<int> to = ReadNumber(last);
    if (!from || !to || *from > *to) return std::nullopt;
    return Range{*from, *to};
}

void Error(int line, std::string_view what) {
    platform::prompt().message("第" + std::to_string(line) + "行错误：\n\n" + std::string(what),
                               platform::Icon::Stop);
}

// Line ends become a single "\n" and tabs become blanks, so the parser can count lines by "\n" and
// has two blank characters to skip.
std::string UnifyLines(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i] == '\t' ? ' ' : text[i];
        }
    }
    return out;
}

// The key is in capitals, so lines that differ just in the case of ASCII letters count as one; the
// first spelling is kept.
void AddUnique(std::vector<std::string>& lines, std::set<std::string>& seen, const std::string& line) {
    if (seen.insert(ToUpperAscii(line)).second) lines.push_back(line);
}

// A block's values and the line of each keyword.
struct Block {
    std::string values[5];
    int lines[5] = {};
};

// The entries of a folder; an entry that cannot be read ends the listing instead of throwing.
template <typename Visit>
void ForEachEntry(const fs::path& folder, Visit visit) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        visit(*it);
}

// Each folder, then its sub-folders in name order, depth first, within the bounds above; false when
// the bounds were reached.
bool WalkFolders(const fs::path& folder, int depth, std::vector<fs::path>& out) {
    std::error_code ec;
    // A place that is no folder is passed over without an error.
    if (!fs::is_directory(folder, ec)) return true;
    // `out` is shared by the places of a block, so the folder limit holds for them together.
    if (out.size() >= kMaxFolders || depth > kMaxDepth) return false;
    out.push_back(folder);
    std::vector<fs::path> subs;
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        // Links are left out, so a link back to a parent cannot make the walk go round.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) subs.push_back(entry.path());
    });
    std::ranges::sort(subs);
    return std::ranges::all_of(subs, [&](const fs::path& sub) { return WalkFolders(sub, depth + 1, out); });
}

// The regular files of a folder by their names in capitals, the first in name order for each.
std::map<std::string, std::string> FilesByUpperName(const fs::path& folder) {
    std::map<std::string, std::string> files;
    ForEachEntry(folder, [&](const fs::directory_entry& entry) {
        std::error_code ec;
        if (!entry.is_regular_file(ec)) return;
        const std::string name = entry.path().filename().string();
        auto [it, added] = files.emplace(ToUpperAscii(name), name);
        if (!added && name < it->second) it->second = name;
    });
    return files;
}

// Turns one block at a time into source lines. It holds references to the caller's context, lines
// and seen set, so these must outlive it; sharing them between blocks is what drops a source found
// twice.
class Collector {
  public:
    Collector(const BbSumContext& context, std::vector<std::string>& lines, std::set<std::string>& seen)
        : m_context(context), m_lines(lines), m_seen(seen) {}

    // False after an error.
    bool Collect(const Block& block) {
        const std::string extension =
            ToUpperAscii(block.values[kFile].empty() ? m_context.extension : block.values[kFile]);
        std::vector<std::string> places = SplitList(block.values[kPlaces]);
        if (places.empty()) places.push_back(GetParentFolder(m_context.yearFile));
        std::vector<std::string> yearTexts = SplitList(block.values[kYears]);
        if (yearTexts.empty()) {
            const std::string base = GetFileBaseName(m_context.yearFile);
            // The year is taken from the last four bytes of the base name; if these are not
            // digits, ReadRange below refuses them.
            yearTexts.push_back(base.size() >= 4 ? base.substr(base.size() - 4) : base);
        }
        std::vector<std::string> numberTexts = SplitList(block.values[kNumbers]);
        if (numberTexts.empty()) numberTexts.push_back(std::to_string(m_context.targetNumber));
        std::vector<std::string> subs = SplitList(block.values[kSubs]);
        if (subs.empty()) subs.push_back(LikeLiteral(m_context.targetSubNo));
        // Years, numbers and the folder walk are checked before the first year file is opened, so
        // a refused block adds no lines.
        std::vector<Range> years;
        for (const std::string& year : yearTexts) {
            const std::optional<Range> range = ReadRange(year, 4);
            if (!range) {
                Error(block.lines[kYears], "年度错误！");
                return false;
            }
            years.push_back(*range);
        }
        std::vector<Range> numbers;
        for (const std::string& number : numberTexts) {
            const std::optional<Range> range = ReadRange(number, 0);
            if (!range) {
                Error(block.lines[kNumbers], "母表号错误！");
                return false;
            }
            numbers.push_back(*range);
        }
        std::vector<fs::path> folders;
        for (const std::string& place : places) {
            std::string folder = FindLocalPath(place, AccountSetFolder());
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            if (!WalkFolders(folder.empty() ? fs::path(".") : fs::path(folder), 0, folders)) {
                Error(block.lines[kPlaces], "账套位置下的文件夹过多！");
                return false;
            }
        }
        for (const fs::path& each : folders)
            CollectFolder(each, extension, years, numbers, subs);
        return true;
    }

  private:
    void CollectFolder(const fs::path& folder, const std::string& extension, const std::vector<Range>& years,
                       const std::vector<Range>& numbers, const std::vector<std::string>& subs) {
        // The program is in capitals, the file names in any case.
        const std::map<std::string, std::string> files = FilesByUpperName(folder);
        for (const Range& range : years) {
            for (int year = range.first; year <= range.last; ++year) {
                const auto found = files.find(std::to_string(year) + "." + extension);
                if (found == files.end()) continue;
                const std::string file = (folder / found->second).string();
                std::unique_ptr<CDaoDatabase> db;
                // A file that fails costs a message and its remaining rows; the search goes on
                // with the next year.
                try {
                    db = std::make_unique<CDaoDatabase>(file);
                    CollectFile(*db, file, numbers, subs);
                } catch (const platform::SqlError&) {
                    platform::prompt().message("打开数据库" + file + "失败！", platform::Icon::Information);
                }
            }
        }
    }

    // One catalogue read per number range and pattern, the rows then in the order of a walk over
    // each number, each pattern, each sub-table number.
    void CollectFile(CDaoDatabase& db, const std::string& file, const std::vector<Range>& numbers,
                     const std::vector<std::string>& subs) {
        struct Row {
            std::int64_t number;
            std::size_t pattern;
            std::string subNo;
        };
        // The pattern is bound, never pasted into the statement: a quote in it is just a character.
        platform::Statement query(db,
                                  "Select nNo,rtrim(sSubNo) From bbInfo7 Where nNo Between ?1 And ?2 "
                                  "And Rtrim(sSubNo) Like ?3 Order By nNo,sSubNo");
        for (const Range& range : numbers) {
            std::vector<Row> rows;
            for (std::size_t k = 0; k < subs.size(); ++k) {
                // The statement is used again for the next pattern, so it is reset before new
                // values are bound.
                query.reset();
                query.bind(1, static_cast<std::int64_t>(range.first));
                query.bind(2, static_cast<std::int64_t>(range.last));
                const std::string pattern = ExpandPattern(subs[k]);
                query.bind(3, std::string_view(pattern));
                while (query.step())
                    rows.push_back({query.int64(0), k, query.text(1)});
            }
            // Rows arrive pattern by pattern: for numbers 1 and 2 and patterns A and B as 1A, 2A,
            // 1B, 2B, and leave as 1A, 1B, 2A, 2B. The sort must be stable to keep the query's
            // sub-table order within a pair.
            std::ranges::stable_sort(rows, {},
                                     [](const Row& row) { return std::pair(row.number, row.pattern); });
            for (const Row& row : rows) {
                const BbSumSource source{file, static_cast<int>(row.number), row.subNo};
                // The target is left out, or it would be added to itself.
                if (!IsSumTarget(source, m_context)) AddUnique(m_lines, m_seen, SumSourceLine(source));
            }
        }
    }

    // "." is the target's whole sub-table number, "#XH" its last level; both are taken literally.
    std::string ExpandPattern(const std::string& sub) const {
        // With target "1\12", "." becomes "1\12" and "#XH" becomes "12". LikeLiteral writes "#" as
        // "[#]", so an "#XH" inside the target's number is not replaced a second time.
        const std::string& whole = m_context.targetSubNo;
        const std::size_t slash = whole.rfind('\\');
        const std::string lastLevel = slash == std::string::npos ? whole : whole.substr(slash + 1);
        return StrReplace(StrReplace(sub, ".", LikeLiteral(whole)), "#XH", LikeLiteral(lastLevel));
    }

    const BbSumContext& m_context;
    std::vector<std::string>& m_lines;
    std::set<std::string>& m_seen;
};

// Whether text[from..] is empty or digit groups joined by single "\", for every `from` in one pass
// from the end, so a long line is read in linear time.
std::vector<bool> LevelTails(std::string_view text) {
    std::vector<bool> levels(text.size() + 1, false);
    levels[text.size()] = true;
    std::vector<bool> groups(text.size() + 2, false);  // text[q..] is digit groups, q a digit
    for (std::size_t q = text.size(); q-- > 0;) {
        if (!IsDigit(text[q])) continue;
        const std::size_t next = q + 1;
        // A digit passes if it ends the text, or if the next character is a passing digit or a "\"
        // followed by one. For "1\12" the result is true at 0, 2, 3 and at the end, 4; in "12\" no
        // digit passes, as nothing follows the "\".
        groups[q] = next == text.size() || (IsDigit(text[next]) && groups[next]) ||
                    (text[next] == '\\' && next + 1 < text.size() && groups[next + 1]);
        levels[q] = groups[q];
    }
    return levels;
}

}  // namespace

// ---- Settings.

BbSumSettings ReadSumSettings(std::string_view stored, std::string_view templ) {
    BbSumSettings settings;
    const std::size_t esc = stored.find(kEsc);
    // The prefix counts just when ESC is the fourth character after three digits: "301" and ESC
    // means reduction 3, decimals 0 and clearing on. Digits above 6 are cut to 6.
    if (esc == 3 &&
        std::all_of(stored.begin(), stored.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) {
        settings.reduction = std::clamp(stored[0] - '0', 0, 6);
        settings.decimals = std::clamp(stored[1] - '0', 0, 6);
        settings.clearTarget = stored[2] != '0';
    }
    // Whatever stands before the first ESC is dropped, even when it is no valid prefix and the
    // settings keep their defaults.
    settings.program = std::string(esc == std::string_view::npos ? stored : stored.substr(esc + 1));
    if (Trim(settings.program).empty()) settings.program = std::string(templ);
    return settings;
}

std::string ComposeSumSettings(const BbSumSettings& settings) {
    // These values must equal the initial values in BbSumSettings, since ReadSumSettings leaves
    // those in place for a text without a prefix.
    if (settings.reduction == 0 && settings.decimals == 2 && settings.clearTarget) return settings.program;
    // Both numbers must have one digit, or ESC would not land at index 3, where ReadSumSettings
    // looks for it.
    return std::to_string(settings.reduction) + std::to_string(settings.decimals) +
           (settings.clearTarget ? "1" : "0") + kEsc + settings.program;
}

std::string SumProgramTemplate(std::string_view extension) {
    // The parser skips from "//" to the line end, so just the file type gets a value here; the
    // other keywords stay empty and Collect uses the target's own place, year and numbers.
    return "开始\r\n  文件 " + std::string(extension) +
           " //在此输入要汇总的文件类型标识\r\n"
           "  账套位置  //请在此处输入要汇总的账套位置\r\n"
           "  年度    //请在此处输入要汇总的年份\r\n"
           "  母表号  //请在此处输入要汇总的母表号\r\n"
           "  子表号  //请在此处输入要汇总的子表号\r\n"
           "结束";
}

// ---- The program.

std::vector<std::string> GenerateSumSources(const std::string& program, const BbSumContext& context) {
    const std::string text = UnifyLines(ToUpperAscii(std::string(BeforeNul(program))));
    std::vector<std::string> lines;
    std::set<std::string> seen;
    Collector collector(context, lines, seen);
    std::optional<Block> block;
    Keyword current = kNone;
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = std::string_view(text).substr(i);
        if (rest.starts_with("/*")) {
            const std::size_t end = text.find("*/", i + 2);
            // Lines inside the comment still count for error messages; an unclosed comment runs to
            // the end of the text. `current` is kept, so a value can go on behind a comment.
            for (std::size_t k = i; k < std::min(end, text.size()); ++k)
                line += text[k] == '\n';
            i = end == std::string::npos ? text.size() : end + 2;
            continue;
        }
        if (rest.starts_with("//")) {
            i = text.find('\n', i);
            if (i == std::string::npos) break;
            continue;
        }
        if (rest.starts_with("开始")) {
            if (block) {
                Error(line, "“开始”无“”配对！");
                return lines;
            }
            block.emplace();
            current = kNone;
            i += std::string_view("开始").size();
            continue;
        }
        if (rest.starts_with("结束")) {
            if (!block) {
                Error(line, "“结束”无“开始”配对！");
                return lines;
            }
            // Collecting happens at 结束 alone, so a block left open adds nothing. After an error
            // the lines of earlier blocks are still returned.
            if (!collector.Collect(*block)) return lines;
            block.reset();
            current = kNone;
            i += std::string_view("结束").size();
            continue;
        }
        bool keyword = false;
        // A keyword is recognised wherever it begins, with no blank needed around it. Naming it
        // again adds to the same value, so a second list needs a ";" between, and errors then give
        // the later line.
        for (int k = 0; k < 5; ++k) {
            if (rest.starts_with(kKeywords[k])) {
                current = static_cast<Keyword>(k);
                if (block) block->lines[k] = line;
                i += kKeywords[k].size();
                keyword = true;
                break;
            }
        }
        if (keyword) continue;
        // Values are gathered byte by byte; in UTF-8 a keyword cannot match from the middle of
        // another character. Blanks and line ends are dropped, so a list may run over several
        // lines.
        const char c = text[i++];
        if (c == '\n') ++line;
        if (c == ' ' || c == '\n') continue;
        if (current == kNone || !block) {
            Error(line, "无先导词！");
            return lines;
        }
        block->values[current] += c;
    }
    return lines;
}

// "1*" becomes "1[*]": in brackets a wildcard stands for itself.
std::string LikeLiteral(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[')
            out += std::string("[") + c + "]";
        else
            out += c;
    }
    return out;
}

// ---- Sources.

std::string SumSourceLine(const BbSumSource& source) {
    // A negative number marks a whole file with no catalogue key. Otherwise number 3 with an empty
    // sub-table number ends in "\3\", a form ParseSumSource reads back.
    if (source.number < 0) return source.path;
    return source.path + "\\" + std::to_string(source.number) + "\\" + source.subNo;
}

bool IsSumTarget(const BbSumSource& source, const BbSumContext& context) {
    if (source.number < 0 || source.number != context.targetNumber || source.subNo != context.targetSubNo ||
        context.yearFile.empty())
        return false;
    std::error_code ec;
    // Compares the files themselves, so two spellings of one path match; with ec a missing file
    // gives false instead of an exception.
    return fs::equivalent(source.path, context.yearFile, ec);
}

std::optional<BbSumSource> ParseSumSource(std::string_view line, std::string_view base) {
    const std::string text = Trim(BeforeNul(line));
    if (text.empty()) return std::nullopt;
    const std::string ext = GetFileExt(text);
    if (ext == "KVZ" || ext == "WMX") return BbSumSource{FindLocalPath(text, base), -1, {}};
    // The key is the tail "<number>\<levels>" after a path that names a file; the first such "\" wins.
    const std::vector<bool> levels = LevelTails(text);
    // For "a.b\3\1\12" the first "\" is followed by 3, a "\" and the valid levels "1\12", giving
    // number 3 and sub-table "1\12". Starting from the next "\" would give number 1 instead.
    for (std::size_t slash = text.find('\\'); slash != std::string::npos;
         slash = text.find('\\', slash + 1)) {
        std::size_t end = slash + 1;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        if (end == slash + 1 || end == text.size() || text[end] != '\\' || !levels[end + 1]) continue;
        const std::string_view path = std::string_view(text).substr(0, slash);
        // Only the last component, so a long line of levels is not copied once per "\".
        if (GetFileExt(path.substr(path.find_last_of("/\\") + 1)).empty()) continue;
        const std::optional<int> number =
            ReadNumber(std::string_view(text).substr(slash + 1, end - slash - 1));
        if (!number) return std::nullopt;
        return BbSumSource{FindLocalPath(path, base), *number, text.substr(end + 1)};
    }
    return std::nullopt;
}

std::vector<std::string> SplitSumSources(std::string_view list) {
    const std::string text = UnifyLines(BeforeNul(list));
    std::vector<std::string> lines;
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view raw = std::string_view(text).substr(start, end - start);
        const std::size_t first = raw.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            std::string kept(raw.substr(first));
            while (!kept.empty() && kept.back() == ' ')
                kept.pop_back();
            AddUnique(lines, seen, kept);
        }
        start = end + 1;
    }
    return lines;
}

bool LoadSumSource(const BbSumSource& source, CDaoDatabase* current, BbSumSheet& out) {
    CKwbbData sheet;
    if (source.number < 0) {
        if (!sheet.LoadFile(source.path)) return false;
    } else {
        std::unique_ptr<CDaoDatabase> opened;
        CDaoDatabase* db = current;
        // The open database is used again when the paths agree after normalising, a comparison of
        // text that does not touch the disk.
        if (!current ||
            fs::path(current->name()).lexically_normal() != fs::path(source.path).lexically_normal()) {
            std::error_code ec;
            if (!fs::is_regular_file(source.path, ec)) return false;
            try {
                opened = std::make_unique<CDaoDatabase>(source.path);
            } catch (const platform::SqlError&) {
                return false;
            }
            db = opened.get();
        }
        try {
            if (!sheet.ReadInfo(source.number, db)) return false;
            if (source.subNo.empty())
                sheet.LoadFromDb(source.number, {}, false, db);
            else
                sheet.ReadSubTexts(source.number, source.subNo, true, db);
        } catch (const platform::SqlError&) {
            return false;
        }
    }
    // `out` is written once reading has succeeded; after false it is unchanged.
    out.rows = sheet.nRowNum;
    out.columns = sheet.nColNum;
    out.texts.clear();
    for (const std::string& cell : sheet.aCells)
        out.texts.push_back(CellLayer(cell, 0));
    return true;
}

// Empties the cells whose format x is 0 or more and whose text is a number, so headings stay.
// Cells beyond the shorter of the two lists are left alone.
void ClearSumTarget(std::vector<std::string>& target, const std::vector<CBbPair>& formats) {
    for (std::size_t i = 0; i < target.size() && i < formats.size(); ++i)
        if (formats[i].x >= 0 && IsNumberText(target[i], 0, 0)) target[i].clear();
}

void AddSumSource(std::vector<std::string>& target, int rows, int columns,
                  const std::vector<CBbPair>& formats, const BbSumSheet& source, int reduction,
                  int decimals) {
    // A reduction of 4 adds 123456 as 12.3456.
    const double scale = std::pow(10.0, -reduction);
    for (int r = 0; r < std::min(rows, source.rows); ++r) {
        for (int c = 0; c < std::min(columns, source.columns); ++c) {
            // The two sheets may differ in width, so a cell has two indexes: row 2, column 1 is 11
            // in a target of 5 columns and 7 in a source of 3.
            const auto index =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
            const auto from = static_cast<std::size_t>(r) * static_cast<std::size_t>(source.columns) +
                              static_cast<std::size_t>(c);
            if (index >= target.size() || index >= formats.size() || formats[index].x < 0) continue;
            const std::string value = from < source.texts.size() ? Trim(source.texts[from]) : std::string();
            std::string& cell = target[index];
            // Both sides must be number texts, so a heading is neither added nor overwritten.
            if (!IsNumberText(value, 0, 0) || !IsNumberText(Trim(cell), 0, 0)) continue;
            const double sum = TextToDouble(Trim(cell)) + TextToDouble(value) * scale;
            std::string text = Trim(FormatNumber(sum, 0, 0, decimals));
            // The cell's text is the running total and is read again for the next source, so it is
            // kept without separators.
            std::erase(text, ',');
            cell = text;
        }
    }
}
