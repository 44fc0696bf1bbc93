/*
 * Turns the description text of an exchange into values and back. On import the raw bytes become
 * UTF-8 first, then a leading byte-order mark is dropped; IniReadSection cuts a section out of
 * that text, IniReadValue picks values from it, and ReadCalendarSection builds the periods that
 * the later checks and LastClosedMonth judge. On export WriteAccountSections writes the same keys
 * the readers search for, so a key changed on one side must change on the other.
 */
#include "shell/interchange_file.h"

#include <algorithm>
#include <cstdio>

#include "core/dates.h"
#include "core/import_notes.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "platform/gbk.h"

namespace {

constexpr int kMonths = 12;
constexpr int kDateLength = 8;

// Only the ASCII space goes; line breaks stay, because the section and value searches depend on
// them. In UTF-8 that byte is never part of a longer character, so Chinese text stays whole.
std::string WithoutBlanks(std::string_view text) {
    std::string out(text);
    std::erase(out, ' ');
    return out;
}

}  // namespace

namespace {

bool AtLineStart(const std::string& text, std::size_t at) {
    return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

// The first occurrence of `what` at the start of a line, from `from` on.
std::size_t FindAtLineStart(const std::string& text, std::string_view what, std::size_t from) {
    std::size_t at = text.find(what, from);
    while (at != std::string::npos && !AtLineStart(text, at))
        at = text.find(what, at + 1);
    return at;
}

}  // namespace

std::string InterchangeText(std::string text, std::string_view breaking) {
    // The early return keeps the note below for texts that really change. Replacement is one for
    // one: "\r\n" becomes two blanks.
    if (text.find_first_of(breaking) == std::string::npos) return text;
    std::ranges::replace_if(
        text, [&](char c) { return breaking.find(c) != std::string_view::npos; }, ' ');
    CImportNotes::Add("名称、摘要或报表单元格中的制表符和换行符已写成空格（否则导入时会拆开字段或行）。");
    return text;
}

std::string FromInterchangeBytes(std::string_view bytes, long& euros) {
    constexpr unsigned char kEuro936 = 0x80;
    constexpr std::string_view kEuroGb18030 = "\xA2\xE3";
    std::string mended;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == kEuro936) {
            // For the bytes 41 80 42 this appends 41 and then A2 E3, and `copied` moves to 2; the
            // 42 follows after the loop.
            mended.append(bytes.substr(copied, i - copied)).append(kEuroGb18030);
            copied = ++i;
            ++euros;
            continue;
        }
        // A lead byte starts a character of two bytes, or of four when a digit follows it.
        const bool fourBytes =
            c > kEuro936 && i + 1 < bytes.size() && bytes[i + 1] >= '0' && bytes[i + 1] <= '9';
        // Stepping over whole characters keeps a trail byte from being taken for a euro: in 81 80
        // the step is 2, so the 80 is never examined. A character cut off at the end carries `i`
        // past the size, which just ends the loop.
        i += c < kEuro936 ? 1 : fourBytes ? 4 : 2;
    }
    // Any replacement leaves `copied` at 1 or more, so 0 means no byte was mended and the input
    // can be converted as it is.
    if (copied == 0) return platform::fromGb18030(bytes);
    mended.append(bytes.substr(std::min(copied, bytes.size())));
    return platform::fromGb18030(mended);
}

std::string EuroBytesText(std::string_view file, long euros) {
    if (euros == 0) return {};
    return std::string(file) + "中有" + std::to_string(euros) + "个字节0x80，已按代码页936读作“€”。";
}

std::string WithoutByteOrderMark(std::string utf8) {
    if (utf8.starts_with("\xEF\xBB\xBF")) utf8.erase(0, 3);
    return utf8;
}

bool StartsWithOwnExportMark(std::string_view description) {
    const std::string first = WithoutBlanks(description.substr(0, description.find_first_of("\r\n")));
    return first == kOwnExportMark;
}

std::string IniReadSection(std::string_view text, std::string_view name) {
    const std::string all = WithoutBlanks(text);
    // The name is not stripped as the text is, so one containing a blank would never match.
    const std::string heading = "[" + std::string(name) + "]";
    const std::size_t found = FindAtLineStart(all, heading, 0);
    if (found == std::string::npos) return {};
    const std::size_t start = found + heading.size();
    const std::size_t end = FindAtLineStart(all, "[", start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string IniReadValue(std::string_view section, std::string_view key, int occurrence) {
    const std::string all = WithoutBlanks(section);
    const std::string search = std::string(key) + "=";
    std::size_t behind = 0;
    // Each round moves `behind` past one more "key=": occurrence 1 of "期间" takes two rounds and
    // ends behind the second. "期间数=" does not count, since the "=" must follow the key directly.
    for (int i = 0; i <= occurrence; ++i) {
        const std::size_t hit = all.find(search, behind);
        if (hit == std::string::npos) return {};
        behind = hit + search.size();
    }
    const std::size_t end = all.find('\n', behind);
    return all.substr(behind, end == std::string::npos ? std::string::npos : end - behind);
}

int IniValueCount(std::string_view section, std::string_view key) {
    const std::string all = WithoutBlanks(section);
    const std::string search = std::string(key) + "=";
    int count = 0;
    for (std::size_t hit = all.find(search); hit != std::string::npos;
         hit = all.find(search, hit + search.size()))
        ++count;
    return count;
}

std::string WriteAccountSections(const InterchangeAccount& account,
                                 const std::vector<InterchangePeriod>& periods) {
    std::string text = "[帐套]\n";
    text += "帐套名称=" + account.unitName + "\n";
    text += "单位名称=" + account.unitName + "\n";
    text += "启用会计期=" + account.firstDay + "\n";
    text += "会计年度=" + std::to_string(account.year) + "\n";
    text += "软件名称=" + account.productTitle + "\n";
    text += "软件版本=" + account.version + "\n";
    text += "帐套号=0001\n";
    text += "[会计月历]\n";
    text += "期间数=" + std::to_string(periods.size()) + "\n";
    for (const InterchangePeriod& period : periods) {
        // A closed January gives, for example, "期间=1,20240101,20240131,1".
        text += "期间=" + std::to_string(period.number) + "," + period.firstDay + "," + period.lastDay + "," +
                (period.closed ? "1" : "0") + "\n";
    }
    return text;
}

std::vector<InterchangePeriod> ReadCalendarSection(std::string_view section) {
    // Cutting the count to two characters also bounds the loop, whatever number the file claims.
    const int count = TextToInt(platform::gbkLeft(IniReadValue(section, "期间数", 0), 2));
    std::vector<InterchangePeriod> periods;
    for (int i = 0; i < count; ++i) {
        const std::string line = IniReadValue(section, "期间", i);
        InterchangePeriod period;
        period.number = TextToInt(platform::gbkLeft(GetField(line, 0, ',', 0), 2));
        // The import uses this number as a row key, and row 13 there holds the year's last day, so
        // a 13 let through would overwrite it.
        if (period.number < 1 || period.number > kMonths) continue;
        period.firstDay = platform::gbkLeft(GetField(line, 1, ',', 0), kDateLength);
        period.lastDay = platform::gbkLeft(GetField(line, 2, ',', 0), kDateLength);
        period.closed = TextToInt(GetField(line, 3, ',', 0)) == 1;
        periods.push_back(std::move(period));
    }
    return periods;
}

int LastClosedMonth(const std::vector<InterchangePeriod>& periods) {
    int last = 0;
    // Months 1, 2 and 4 closed give 2: the search for month 3 fails and ends the loop. The order
    // of the periods does not matter.
    for (bool found = true; found && last < kMonths;) {
        found = std::ranges::any_of(
            periods, [&](const InterchangePeriod& p) { return p.number == last + 1 && p.closed; });
        if (found) ++last;
    }
    return last;
}

std::optional<int> FindInvalidPeriod(const std::vector<InterchangePeriod>& periods) {
    for (const InterchangePeriod& period : periods) {
        // Other months' last days go unchecked because the import stores only month 12's.
        if (!IsRealDate(period.firstDay) || (period.number == kMonths && !IsRealDate(period.lastDay)))
            return period.number;
    }
    return std::nullopt;
}

std::optional<int> FindPeriodOutsideYear(const std::vector<InterchangePeriod>& periods, int year) {
    // Relies on days of the form yyyymmdd, which is why the import runs FindInvalidPeriod first.
    const auto yearOf = [](const std::string& day) { return TextToInt(day.substr(0, 4)); };
    for (const InterchangePeriod& period : periods) {
        // Month 1 may begin in the December before, the year may end in the January after.
        const int first = yearOf(period.firstDay);
        // For 2024, month 1 may start on 20231226, but month 2 starting on 20231226 is reported.
        if (first != year && !(period.number == 1 && first == year - 1)) return period.number;
        if (period.number == kMonths && yearOf(period.lastDay) != year && yearOf(period.lastDay) != year + 1)
            return period.number;
    }
    return std::nullopt;
}
