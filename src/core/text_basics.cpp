/*
 * Trims, splits, tests, steps and matches UTF-8 text, and converts spreadsheet columns and
 * colours. The functions that take a character set choose between two paths: an ASCII set is
 * compared byte by byte, while any other set is decoded, together with the text, into code points.
 * Positions from the decoded path remain byte offsets, so results are cut from the original text
 * and not encoded again. Apart from TrimAndTestEmpty and StepTrailingNumber, which change their
 * argument in place, the functions return new values.
 */
#include "core/text_basics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gbk.h"

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// One character of a UTF-8 text: where it starts, how many bytes it takes, its code point.
struct Char {
    std::size_t pos;
    std::size_t len;
    char32_t code;
};

// The lengths returned by decodeUtf8 drive the loop, so the characters cover the text without
// gaps, each starting where the one before ended.
std::vector<Char> SplitChars(std::string_view text) {
    std::vector<Char> chars;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code;
        std::size_t len = platform::decodeUtf8(text, pos, code);
        chars.push_back({pos, len, code});
        pos += len;
    }
    return chars;
}

std::u32string CodePoints(std::string_view text) {
    std::u32string codes;
    for (const Char& c : SplitChars(text))
        codes.push_back(c.code);
    return codes;
}

bool InSet(const std::u32string& set, char32_t code) {
    return set.find(code) != std::u32string::npos;
}

// A set of ASCII characters matches single bytes below 0x80 only: every byte of a longer UTF-8
// character (valid or not) is 0x80 or above, so such sets need no decoding.
bool IsAsciiSet(std::string_view set) {
    return std::all_of(set.begin(), set.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool InAsciiSet(std::string_view set, char c) {
    return static_cast<unsigned char>(c) < 0x80 && set.find(c) != std::string_view::npos;
}

std::size_t CharLength(std::string_view text, std::size_t pos) {
    char32_t code;
    return platform::decodeUtf8(text, pos, code);
}

}  // namespace

bool TrimAndTestEmpty(std::string& text, int mode) {
    const std::size_t first = std::find_if_not(text.begin(), text.end(), IsWhiteSpace) - text.begin();
    // Decided before the text is changed, so the result describes the text as it came in.
    const bool empty = first == text.size();
    switch (mode) {
        case kTrimLeading:
            text.erase(0, first);
            break;
        case kTrimTrailing:
            while (!text.empty() && IsWhiteSpace(text.back()))
                text.pop_back();
            break;
        case kTrimAllBlanks:
            // Only the blank itself goes; tabs and line breaks stay. A text of one tab is
            // therefore reported as empty but keeps its tab.
            std::erase(text, ' ');
            break;
        default:
            break;
    }
    return empty;
}

// The empty text counts as one field. A quote that is never closed hides all separators after it:
// a,"b,c",d has three fields, but a,"b,c,d has two.
int CountFields(std::string_view text, char separator, char quote) {
    int count = 1;
    bool inside = false;
    for (char c : text) {
        if (quote != 0 && c == quote) {
            inside = !inside;
        } else if (c == separator && (quote == 0 || !inside)) {
            ++count;
        }
    }
    return count;
}

// `count` is the number of separators passed so far. Field n starts after separator n and ends
// before the next one: for "a,b,c" and n = 1 the first comma sets start to 2, the second sets end
// to 3, and the result is "b". Field 0 starts at 0 without any separator.
std::string GetField(std::string_view text, int n, char separator, char quote) {
    if (n < 0) return {};
    int count = 0;
    bool inside = false;
    std::size_t start = 0;
    std::size_t end = text.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0 && c == quote) {
            inside = !inside;
            continue;
        }
        if (c != separator || (quote != 0 && inside)) continue;
        if (++count > n) {
            end = i;
            break;
        }
        if (count == n) start = i + 1;
    }
    // Fewer than n separators means that the field does not exist; an existing but empty field
    // also gives "".
    if (count < n) return {};
    return std::string(text.substr(start, end - start));
}

std::string ToUpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string TrimChars(std::string_view text, std::string_view set) {
    // The empty set counts as ASCII and matches nothing, so the text comes back whole.
    if (IsAsciiSet(set)) {
        std::size_t first = 0, last = text.size();
        while (first < last && InAsciiSet(set, text[first]))
            ++first;
        while (last > first && InAsciiSet(set, text[last - 1]))
            --last;
        return std::string(text.substr(first, last - first));
    }
    const std::u32string codes = CodePoints(set);
    const std::vector<Char> chars = SplitChars(text);
    auto first =
        std::find_if(chars.begin(), chars.end(), [&](const Char& c) { return !InSet(codes, c.code); });
    // Must come before the search from the back: when every character is in the set, that search
    // would end at rend(), which cannot be dereferenced.
    if (first == chars.end()) return {};
    auto last =
        std::find_if(chars.rbegin(), chars.rend(), [&](const Char& c) { return !InSet(codes, c.code); });
    return std::string(text.substr(first->pos, last->pos + last->len - first->pos));
}

std::string RemoveChars(std::string_view text, std::string_view set) {
    if (IsAsciiSet(set)) {
        std::string out;
        out.reserve(text.size());
        for (const char c : text)
            if (!InAsciiSet(set, c)) out += c;
        return out;
    }
    const std::u32string codes = CodePoints(set);
    std::string out;
    for (const Char& c : SplitChars(text))
        if (!InSet(codes, c.code)) out.append(text.substr(c.pos, c.len));
    return out;
}

// With an ASCII set, a Chinese character in the text fails at its first byte.
bool AllCharsInSet(std::string_view text, std::string_view set) {
    if (IsAsciiSet(set))
        return std::all_of(text.begin(), text.end(), [set](char c) { return InAsciiSet(set, c); });
    const std::u32string codes = CodePoints(set);
    const std::vector<Char> chars = SplitChars(text);
    return std::all_of(chars.begin(), chars.end(), [&](const Char& c) { return InSet(codes, c.code); });
}

bool IsAllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string LeftOfLastChar(std::string_view text, char c) {
    const std::size_t pos = text.rfind(c);
    if (pos == std::string_view::npos) return {};
    return std::string(text.substr(0, pos));
}

// Base 26 with digits 1 to 26 and no zero, less one at the end: "AA" gives 1, then 1 * 26 + 1 =
// 27, so 26. It expects capital letters.
int ColumnLettersToIndex(std::string_view letters) {
    std::int64_t sum = 0;
    for (char c : letters) {
        const int code = static_cast<unsigned char>(c);
        const int digit = code < 'A' ? 1 : (code - 'A') % 26 + 1;
        // Capping after each letter keeps the next multiplication well inside 64 bits, however
        // long the text is.
        sum = std::min<std::int64_t>(sum * 26 + digit, INT32_MAX);
    }
    return static_cast<int>(sum - 1);
}

std::string ColumnIndexToLetters(int index) {
    std::string letters;
    for (std::int64_t n = std::int64_t{index} + 1; n > 0; n /= 26) {
        // The digits run from 1 to 26, so one is taken off before each division. Index 26 starts
        // as 27: 26 % 26 gives "A", 26 / 26 leaves 1, and that gives the second "A". The 64-bit
        // counter lets the largest int be raised by one without overflow.
        --n;
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
    }
    return letters;
}

ColorRef GetContrastColor(ColorRef colour, bool keep) {
    if (keep) return colour;
    // The pairs are symmetric: each partner is listed with the first colour as its own partner, so
    // applying the function twice gives back a standard colour. A changed pair needs its mirror
    // changed too.
    static constexpr std::array<std::pair<ColorRef, ColorRef>, 16> kPartners{{
        {Rgb(0, 0, 0), Rgb(255, 255, 255)},
        {Rgb(128, 0, 0), Rgb(0, 255, 255)},
        {Rgb(255, 0, 0), Rgb(0, 128, 128)},
        {Rgb(0, 128, 0), Rgb(255, 0, 255)},
        {Rgb(128, 128, 0), Rgb(0, 0, 255)},
        {Rgb(0, 255, 0), Rgb(128, 0, 128)},
        {Rgb(255, 255, 0), Rgb(0, 0, 128)},
        {Rgb(0, 255, 255), Rgb(128, 0, 0)},
        {Rgb(0, 0, 128), Rgb(255, 255, 0)},
        {Rgb(128, 0, 128), Rgb(0, 255, 0)},
        {Rgb(0, 128, 128), Rgb(255, 0, 0)},
        {Rgb(128, 128, 128), Rgb(192, 192, 192)},
        {Rgb(192, 192, 192), Rgb(128, 128, 128)},
        {Rgb(0, 0, 255), Rgb(128, 128, 0)},
        {Rgb(255, 0, 255), Rgb(0, 128, 0)},
        {Rgb(255, 255, 255), Rgb(0, 0, 0)},
    }};
    for (const auto& [from, to] : kPartners)
        if (from == colour) return to;
    return SystemWindowTextColor();
}

bool StepTrailingNumber(std::string& text, bool up) {
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    if (start == text.size()) return false;
    // The step is worked out on a copy, so the text is untouched if the carry runs out of digits.
    // Going up, "A09" turns 9 into 0 and 0 into 1; "A99" finds no digit to stop at and fails, as
    // does "A00" going down.
    std::string digits = text.substr(start);
    const char wrapFrom = up ? '9' : '0';
    const char wrapTo = up ? '0' : '9';
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != wrapFrom) {
            digits[i] = static_cast<char>(digits[i] + (up ? 1 : -1));
            text.replace(start, std::string::npos, digits);
            return true;
        }
        digits[i] = wrapTo;  // carry or borrow into the digit before
    }
    return false;  // the first digit overflowed: the width would have to change
}

// Walks the pattern once, with `pos` as the byte offset of the text consumed so far. Runs of
// ordinary characters are taken as one literal, compared at `pos` before any `many` and searched
// for from `pos` on after one. There is no backtracking: the first occurrence found is final.
bool MatchWildcard(std::string_view text, std::string_view pattern, char one, char many) {
    enum class Mode { Plain, AfterOne, AfterMany } mode = Mode::Plain;
    std::size_t pos = 0;
    for (std::size_t p = 0; p < pattern.size();) {
        if (pattern[p] == one) {
            if (pos >= text.size()) return false;
            // Moves on by a whole UTF-8 character, so `one` matches a Chinese character as it does
            // a letter.
            pos += CharLength(text, pos);
            // AfterMany is never left once entered, so in "*a?b" the "b" is also searched for and
            // need not follow directly.
            if (mode != Mode::AfterMany) mode = Mode::AfterOne;
            ++p;
            continue;
        }
        if (pattern[p] == many) {
            mode = Mode::AfterMany;
            ++p;
            continue;
        }
        std::size_t end = pattern.find_first_of(std::string{one, many}, p);
        if (end == std::string_view::npos) end = pattern.size();
        const std::string_view literal = pattern.substr(p, end - p);
        p = end;
        if (mode == Mode::AfterMany) {
            const std::size_t found = text.find(literal, pos);
            if (found == std::string_view::npos) return false;
            pos = found + literal.size();
        } else {
            if (text.substr(pos).substr(0, literal.size()) != literal) return false;
            pos += literal.size();
        }
    }
    // Without a `many` the text must be used up: "ab" does not match "abc". For 10015 and *01 the
    // literal is found at offset 2, and the last 5 is left unchecked.
    return mode == Mode::AfterMany || pos >= text.size();
}
