/*
 * Decides whether text a user is typing may stand in a field, by building the value that would
 * result and testing it against a textual specification. CheckTypedValue inserts the text into the
 * base, recognises the keyword that begins the specification and passes what follows it to the
 * checker for numbers, dates, hierarchical codes or strings. The string check rests on the
 * character classes, the code check on IsValidClassCode. Nothing is kept between calls, so the
 * answer depends on the arguments alone.
 */
#include "core/typed_value.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "core/dates.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "platform/gbk.h"

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// The text before the first blank and the text after it (empty when there is no blank).
std::pair<std::string_view, std::string_view> SplitAtBlank(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), text.substr(blank + 1)};
}

bool Between(std::string_view text, std::string_view low, std::string_view high) {
    return text >= low && text <= high;
}

// Keywords are tested in this order, so CHAR_DIGIT is not taken for CHAR.
using ByteTest = bool (*)(char);
// The keyword need only begin the class text, so a literal set that starts with one of these words
// is read as that class and not as a set of letters.
constexpr std::array<std::pair<std::string_view, ByteTest>, 8> kClasses{{
    {"NOT", [](char) { return true; }},
    {"UPPERCHAR", IsUpper},
    {"LOWERCHAR", IsLower},
    {"SPACE", IsWhiteSpace},
    {"DIGIT", IsDigit},
    {"ASCII", [](char c) { return static_cast<unsigned char>(c) < 0x80; }},
    {"CHAR_DIGIT", [](char c) { return IsDigit(c) || IsUpper(c) || IsLower(c); }},
    {"CHAR", [](char c) { return IsUpper(c) || IsLower(c); }},
}};

// With "NUMBER 0 100" the rest splits into low "0" and high "100": "-" and "-5" are refused by the
// low bound, "101" by the high one, and "50" passes. The digit limits are tested first, whatever
// the bounds say.
bool CheckNumber(std::string_view candidate, std::string_view rest, int maxIntegerDigits, int maxDecimals) {
    if (!IsNumberText(candidate, maxIntegerDigits, maxDecimals)) return false;
    rest = TrimLeft(rest);
    if (rest.empty()) return true;
    auto [low, highWithBlanks] = SplitAtBlank(rest);
    // Several blanks between the bounds leave the extra ones at the front of the second part, so
    // they are removed before it is compared or converted.
    const std::string high = RemoveChars(highWithBlanks, " ");
    if (low == "-" && high == "+") return true;
    const double value = TextToDouble(candidate);
    if (low != "-") {
        const double lowBound = TextToDouble(low);
        // A bound of 0 or more only forbids negative input, so a partly typed number stays acceptable.
        if (lowBound > -1e-7) {
            if (value < 0 || (!candidate.empty() && candidate.front() == '-')) return false;
        } else if (value < lowBound) {
            return false;
        }
    }
    if (high != "-" && !high.empty()) {
        const double highBound = TextToDouble(high);
        // A negative high bound refuses positive input only: with a bound of -10 the text "-1"
        // must pass, because it can still grow into "-15".
        if (highBound < 0 && value > 1e-6) return false;
        if (highBound > 0 && value > highBound) return false;
    }
    return true;
}

// Complete dates only: the parts present must all be there and be valid.
bool CheckDate(std::string_view candidate, int partsCode) {
    const bool hasYear = (partsCode / 100) % 10 != 0;
    const bool hasMonth = (partsCode / 10) % 10 != 0;
    const bool hasDay = partsCode % 10 != 0;
    // A parts code of 111 gives 4 + 2 + 2 = 8 digits, 110 gives 6 and 11 gives 4.
    const int digits = (hasYear ? 4 : 0) + (hasMonth ? 2 : 0) + (hasDay ? 2 : 0);
    // Digits only: a point would pass as a number text and be stored inside the date.
    if (!IsNumberText(candidate, digits, -1) || !IsAllDigits(candidate)) return false;
    // Each part starts where the present parts before it end: with code 11 the month is at 0 and
    // the day at 2, with code 111 they are at 4 and 6.
    const std::size_t monthAt = hasYear ? 4 : 0;
    const std::size_t dayAt = monthAt + (hasMonth ? 2 : 0);
    // substr throws when its start lies beyond the end, so the start is held to the length; a
    // missing month then becomes "" and fails the range test below.
    const std::string_view month = candidate.substr(std::min(monthAt, candidate.size()), 2);
    const std::string_view day = candidate.substr(std::min(dayAt, candidate.size()));
    if (hasYear && candidate.substr(0, 4) < "1990") return false;
    if (hasMonth && !Between(month, "01", "12")) return false;
    if (hasDay && !Between(day, "01", "31")) return false;
    if (hasMonth && hasDay) {
        // Without a year, 2000 stands in because it is a leap year, so "0229" is accepted.
        const int year = hasYear ? TextToInt(candidate.substr(0, 4)) : 2000;
        const int dayNumber = TextToInt(day);
        if (dayNumber < 1 || dayNumber > DaysInMonth(year, TextToInt(month))) return false;
    }
    return true;
}

bool CheckClassCode(std::string candidate, std::string_view rest, bool atEnd, int maxSeparators,
                    int maxLength) {
    // The length is measured before the helper digit is added below, so that digit never counts
    // against the limit.
    if (maxLength >= 1 && platform::gbkLength(candidate) > maxLength) return false;
    const std::string separator = RemoveChars(rest, " ");
    // A code that ends with its separator is on its way to the next level.
    if (atEnd) candidate += '1';
    // While "1-" is typed at the end it is tested as "1-1" and passes; "1--" becomes "1--1" and
    // still fails on the doubled separator.
    return IsValidClassCode(candidate, maxSeparators, separator.empty() ? '-' : separator.front());
}

// The length limit applies to the whole resulting value, the two classes to the newly typed text
// alone. Where no forbidden class is given, its empty text matches no byte and the second test
// yields -1. The typed text must not be empty: TextInCharClass answers 1 for it, which would read
// as forbidden; CheckTypedValue returns before that.
bool CheckString(std::string_view text, std::string_view candidate, std::string_view rest, int maxLength) {
    if (maxLength >= 1 && platform::gbkLength(candidate) > maxLength) return false;
    auto [allowed, forbidden] = SplitAtBlank(TrimLeft(rest));
    return TextInCharClass(allowed, text) == 1 && TextInCharClass(forbidden, text) == -1;
}

}  // namespace

bool IsCharOfClass(std::string_view classText, char byte) {
    for (const auto& [keyword, test] : kClasses)
        if (classText.starts_with(keyword)) return test(byte);
    // Without this a literal set holding Chinese text would match single bytes of quite different
    // characters.
    if (static_cast<unsigned char>(byte) >= 0x80) return false;
    return classText.find(byte) != std::string_view::npos;
}

int TextInCharClass(std::string_view classText, std::string_view text) {
    const auto inClass = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [&](char c) { return IsCharOfClass(classText, c); }));
    if (inClass == text.size()) return 1;
    return inClass == 0 ? -1 : 0;
}

bool IsValidClassCode(std::string_view text, int maxSeparators, char separator) {
    if (text.empty()) return true;
    const std::string twice{separator, separator};
    // With "-" as separator "1-02" contains "-0" and is refused, while "01-2" passes, since the
    // first level has no separator before it.
    const std::string zeroLevel{separator, '0'};
    if (text.find(twice) != std::string_view::npos || text.find(zeroLevel) != std::string_view::npos)
        return false;
    if (text.front() == separator || text.back() == separator) return false;
    if (!std::all_of(text.begin(), text.end(), [&](char c) { return IsDigit(c) || c == separator; }))
        return false;
    return maxSeparators < 0 || std::count(text.begin(), text.end(), separator) <= maxSeparators;
}

bool CheckTypedValue(std::string_view text, std::string_view base, int position,
                     std::string_view specification, int firstLimit, int secondLimit) {
    if (text.empty()) return true;
    if (specification == "MDBSTRING") specification = "STRING NOT |[]'";
    // The position counts GBK bytes but the text is UTF-8: after one Chinese character the
    // position is 2 and the offset 3. Cutting at the unconverted number could split a character. A
    // negative position counts as 0.
    const std::size_t at = platform::utf8OffsetOfGbk(base, std::max(position, 0));
    const std::string candidate = std::string(base.substr(0, at)).append(text).append(base.substr(at));
    const std::string_view spec = TrimLeft(specification);
    auto restAfter = [&](std::string_view keyword) { return spec.substr(keyword.size()); };
    if (spec.starts_with("NUMBER"))
        return CheckNumber(candidate, restAfter("NUMBER"), firstLimit, secondLimit);
    if (spec.starts_with("TIMESTRING")) return CheckDate(candidate, firstLimit);
    if (spec.starts_with("CLASSNOSTRING"))
        return CheckClassCode(candidate, restAfter("CLASSNOSTRING"), at >= base.size(), firstLimit,
                              secondLimit);
    if (spec.starts_with("STRING")) return CheckString(text, candidate, restAfter("STRING"), firstLimit);
    return true;
}
