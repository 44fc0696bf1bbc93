#include "reports/bb_sum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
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
constexpr std::string_view kKeywords[] = {"文件", "账套位置", "年度", "母表号", "子表号"};
enum Keyword { kFile, kPlaces, kYears, kNumbers, kSubs, kNone };

std::string Trim(std::string_view text) {
    return TrimChars(text, " \t\r\n");
}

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

bool AllDigits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The whole text as a report number: digits that fit an int; nothing otherwise.
std::optional<int> ReportNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!AllDigits(text) || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "<number>\<levels>": a report number, a backslash, then nothing or digit levels joined by "\".
std::optional<std::pair<int, std::string>> SumSourceKey(std::string_view tail) {
    const std::size_t slash = tail.find('\\');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::optional<int> number = ReportNumber(tail.substr(0, slash));
    if (!number) return std::nullopt;
    const std::string_view levels = tail.substr(slash + 1);
    std::size_t start = 0;
    while (!levels.empty()) {
        const std::size_t end = levels.find('\\', start);
        if (!AllDigits(levels.substr(start, end - start))) return std::nullopt;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return std::pair{*number, std::string(levels)};
}

// "a" or "a:b".
void SplitRange(const std::string& element, std::string& first, std::string& last) {
    const std::size_t colon = element.find(':');
    first = Trim(element.substr(0, colon));
    last = colon == std::string::npos ? first : Trim(element.substr(colon + 1));
}

void Error(int line, std::string_view what) {
    platform::prompt().message("第" + std::to_string(line) + "行错误：\n\n" + std::string(what),
                               platform::Icon::Stop);
}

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

void AddUnique(std::vector<std::string>& lines, std::set<std::string>& seen, const std::string& line) {
    if (seen.insert(ToUpperAscii(line)).second) lines.push_back(line);
}

// A block's values and the line of each keyword.
struct Block {
    std::string values[5];
    int lines[5] = {};
};

// Each folder, then its sub-folders at any depth, in name order.
void WalkFolders(const fs::path& folder, std::vector<fs::path>& out) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    out.push_back(folder);
    std::vector<fs::path> subs;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) subs.push_back(entry.path());
    std::ranges::sort(subs);
    for (const fs::path& sub : subs)
        WalkFolders(sub, out);
}

class Collector {
  public:
    Collector(const BbSumContext& context, std::vector<std::string>& lines, std::set<std::string>& seen)
        : m_context(context), m_lines(lines), m_seen(seen) {}

    // False after an error.
    bool Collect(const Block& block) {
        const std::string extension = block.values[kFile].empty() ? m_context.extension : block.values[kFile];
        std::vector<std::string> places = SplitList(block.values[kPlaces]);
        if (places.empty()) places.push_back(GetParentFolder(m_context.yearFile));
        std::vector<std::string> years = SplitList(block.values[kYears]);
        if (years.empty()) {
            const std::string base = GetFileBaseName(m_context.yearFile);
            years.push_back(base.size() >= 4 ? base.substr(base.size() - 4) : base);
        }
        std::vector<std::string> numbers = SplitList(block.values[kNumbers]);
        if (numbers.empty()) numbers.push_back(std::to_string(m_context.targetNumber));
        std::vector<std::string> subs = SplitList(block.values[kSubs]);
        if (subs.empty()) subs.push_back(LikeLiteral(m_context.targetSubNo));
        for (const std::string& year : years) {
            std::string first, last;
            SplitRange(year, first, last);
            if (first.size() != 4 || last.size() != 4 || !AllDigits(first) || !AllDigits(last) ||
                first > last) {
                Error(block.lines[kYears], "年度错误！");
                return false;
            }
        }
        for (const std::string& number : numbers) {
            std::string first, last;
            SplitRange(number, first, last);
            const std::optional<int> low = ReportNumber(first);
            const std::optional<int> high = ReportNumber(last);
            if (!low || !high || *low > *high) {
                Error(block.lines[kNumbers], "母表号错误！");
                return false;
            }
        }
        for (const std::string& place : places) {
            std::string folder = FindLocalPath(place, AccountSetFolder());
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            std::vector<fs::path> folders;
            WalkFolders(folder.empty() ? fs::path(".") : fs::path(folder), folders);
            for (const fs::path& each : folders)
                CollectFolder(each.string(), extension, years, numbers, subs);
        }
        return true;
    }

  private:
    void CollectFolder(const std::string& folder, const std::string& extension,
                       const std::vector<std::string>& years, const std::vector<std::string>& numbers,
                       const std::vector<std::string>& subs) {
        for (const std::string& element : years) {
            std::string first, last;
            SplitRange(element, first, last);
            const int high = ReportNumber(last).value_or(-1);
            for (int year = ReportNumber(first).value_or(0); year <= high; ++year) {
                const std::string file = folder + "/" + std::to_string(year) + "." + extension;
                std::error_code ec;
                if (!fs::is_regular_file(file, ec)) continue;
                std::unique_ptr<CDaoDatabase> db;
                try {
                    db = std::make_unique<CDaoDatabase>(file);
                    CollectFile(*db, file, numbers, subs);
                } catch (const platform::SqlError&) {
                    platform::prompt().message("打开数据库" + file + "失败！", platform::Icon::Information);
                }
            }
        }
    }

    void CollectFile(CDaoDatabase& db, const std::string& file, const std::vector<std::string>& numbers,
                     const std::vector<std::string>& subs) {
        // The pattern is bound, never pasted into the statement: a quote in it is just a character.
        platform::Statement rows(
            db,
            "Select nNo,rtrim(sSubNo) From bbInfo7 Where nNo=?1 And Rtrim(sSubNo) Like ?2 "
            "Order By sSubNo");
        for (const std::string& element : numbers) {
            std::string first, last;
            SplitRange(element, first, last);
            const int high = ReportNumber(last).value_or(-1);
            for (int number = ReportNumber(first).value_or(0); number <= high; ++number) {
                for (const std::string& sub : subs) {
                    rows.reset();
                    rows.bind(1, static_cast<std::int64_t>(number));
                    const std::string pattern = ExpandPattern(sub);
                    rows.bind(2, std::string_view(pattern));
                    while (rows.step())
                        AddUnique(m_lines, m_seen,
                                  SumSourceLine({file, static_cast<int>(rows.int64(0)), rows.text(1)}));
                }
            }
        }
    }

    // "." is the target's whole sub-table number, "#XH" its last level; both are taken literally.
    std::string ExpandPattern(const std::string& sub) const {
        const std::string& whole = m_context.targetSubNo;
        const std::size_t slash = whole.rfind('\\');
        const std::string lastLevel = slash == std::string::npos ? whole : whole.substr(slash + 1);
        return StrReplace(StrReplace(sub, ".", LikeLiteral(whole)), "#XH", LikeLiteral(lastLevel));
    }

    const BbSumContext& m_context;
    std::vector<std::string>& m_lines;
    std::set<std::string>& m_seen;
};

}  // namespace

// ---- Settings.

BbSumSettings ReadSumSettings(std::string_view stored, std::string_view templ) {
    BbSumSettings settings;
    const std::size_t esc = stored.find(kEsc);
    if (esc == 3 &&
        std::all_of(stored.begin(), stored.begin() + 3, [](char c) { return c >= '0' && c <= '9'; })) {
        settings.reduction = std::clamp(stored[0] - '0', 0, 6);
        settings.decimals = std::clamp(stored[1] - '0', 0, 6);
        settings.clearTarget = stored[2] != '0';
    }
    settings.program = std::string(esc == std::string_view::npos ? stored : stored.substr(esc + 1));
    if (Trim(settings.program).empty()) settings.program = std::string(templ);
    return settings;
}

std::string ComposeSumSettings(const BbSumSettings& settings) {
    if (settings.reduction == 0 && settings.decimals == 2 && settings.clearTarget) return settings.program;
    return std::to_string(settings.reduction) + std::to_string(settings.decimals) +
           (settings.clearTarget ? "1" : "0") + kEsc + settings.program;
}

std::string SumProgramTemplate(std::string_view extension) {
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
    const std::string text = UnifyLines(ToUpperAscii(program));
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
            if (!collector.Collect(*block)) return lines;
            block.reset();
            current = kNone;
            i += std::string_view("结束").size();
            continue;
        }
        bool keyword = false;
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
    if (source.number < 0) return source.path;
    return source.path + "\\" + std::to_string(source.number) + "\\" + source.subNo;
}

std::optional<BbSumSource> ParseSumSource(std::string_view line, std::string_view base) {
    const std::string text = Trim(line);
    if (text.empty()) return std::nullopt;
    const std::string ext = GetFileExt(text);
    if (ext == "KVZ" || ext == "WMX") return BbSumSource{FindLocalPath(text, base), -1, {}};
    // The key is the tail "<number>\<levels>" after a path that names a file.
    for (std::size_t slash = text.find('\\'); slash != std::string::npos;
         slash = text.find('\\', slash + 1)) {
        const auto key = SumSourceKey(std::string_view(text).substr(slash + 1));
        if (!key) continue;
        const std::string path = text.substr(0, slash);
        if (GetFileExt(path).empty()) continue;
        return BbSumSource{FindLocalPath(path, base), key->first, key->second};
    }
    return std::nullopt;
}

std::vector<std::string> SplitSumSources(std::string_view list) {
    const std::string text = UnifyLines(list);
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
    out.rows = sheet.nRowNum;
    out.columns = sheet.nColNum;
    out.texts.clear();
    for (const std::string& cell : sheet.aCells)
        out.texts.push_back(CellLayer(cell, 0));
    return true;
}

void ClearSumTarget(std::vector<std::string>& target, const std::vector<CBbPair>& formats) {
    for (std::size_t i = 0; i < target.size() && i < formats.size(); ++i)
        if (formats[i].x >= 0 && IsNumberText(target[i], 0, 0)) target[i].clear();
}

void AddSumSource(std::vector<std::string>& target, int rows, int columns,
                  const std::vector<CBbPair>& formats, const BbSumSheet& source, int reduction,
                  int decimals) {
    const double scale = std::pow(10.0, -reduction);
    for (int r = 0; r < std::min(rows, source.rows); ++r) {
        for (int c = 0; c < std::min(columns, source.columns); ++c) {
            const auto index =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
            const auto from = static_cast<std::size_t>(r) * static_cast<std::size_t>(source.columns) +
                              static_cast<std::size_t>(c);
            if (index >= target.size() || index >= formats.size() || formats[index].x < 0) continue;
            const std::string value = from < source.texts.size() ? Trim(source.texts[from]) : std::string();
            std::string& cell = target[index];
            if (!IsNumberText(value, 0, 0) || !IsNumberText(Trim(cell), 0, 0)) continue;
            const double sum = TextToDouble(Trim(cell)) + TextToDouble(value) * scale;
            std::string text = Trim(FormatNumber(sum, 0, 0, decimals));
            std::erase(text, ',');
            cell = text;
        }
    }
}
