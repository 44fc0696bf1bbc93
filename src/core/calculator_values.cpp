/*
 * Converts between the calculator's texts and C++ numbers. ReadNumber and ReadInt scan a prefix by
 * hand and ignore whatever follows it, while CanonicalNumberText and FixedSixText write numbers
 * back. TextOf chains reading and writing, so differently written equal numbers end up as one
 * text.
 */
#include "core/calculator_values.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "core/number_text.h"

namespace calc {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    return pos;
}

std::size_t skipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos;
}

// Whether a decimal text that does not fit a double is too large (rather than too small): the
// position of its first significant digit relative to the point, moved by the exponent.
bool overflows(std::string_view number) {
    // Example: "12e400" has its first digit 2 places before the point, and 2 + 400 > 0 means too
    // large; "0.001e-400" gives -2 - 400, too small.
    const std::size_t expAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, expAt);
    const long exponent = expAt == std::string_view::npos ? 0 : ReadInt(number.substr(expAt + 1));
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    // A mantissa of zeros is zero whatever its exponent.
    if (first == std::string_view::npos) return false;
    const long magnitude =
        first < point ? static_cast<long>(point - first) : -static_cast<long>(first - point - 1);
    return magnitude + exponent > 0;
}

}  // namespace

double ReadNumber(std::string_view text) {
    std::size_t pos = skipBlanks(text, 0);
    bool negative = false;
    // The sign is taken off here and put back at the end, as std::from_chars accepts no leading
    // plus.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const std::size_t start = pos;
    std::size_t end = skipDigits(text, pos);
    bool digits = end > start;
    if (end < text.size() && text[end] == '.') {
        std::size_t afterPoint = skipDigits(text, end + 1);
        // A digit on either side of the point is enough: "5." and ".5" are numbers, "." alone
        // reads as 0.
        digits = digits || afterPoint > end + 1;
        end = afterPoint;
    }
    if (!digits) return 0.0;
    // The exponent counts only when digits follow it, so "2em" reads as 2.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
        std::size_t expEnd = skipDigits(text, exp);
        if (expEnd > exp) end = expEnd;
    }
    double value = 0.0;
    const std::string_view number = text.substr(start, end - start);
    // from_chars leaves value untouched when out of range, so the result has to be chosen here.
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
        std::errc::result_out_of_range)
        value = overflows(number) ? HUGE_VAL : 0.0;  // as "%lf": HUGE_VAL on overflow, 0 on underflow
    return negative ? -value : value;
}

int ReadInt(std::string_view text) {
    std::size_t pos = skipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Capping at INT_MAX + 1 keeps long digit strings from overflowing, yet lets "-2147483648"
        // through exactly; a positive value is lowered to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

std::optional<std::string> CanonicalNumberText(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    return PlainNumber(x, 0, 6);
}

std::string TextOf(const Value& value) {
    if (value.type == kText) return value.text;
    return CanonicalNumberText(ReadNumber(value.text)).value_or(value.text);
}

std::string FixedSixText(double x) {
    // Large enough for the largest double: a sign, 309 digits, the point and six decimals make 317
    // characters.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    if (ec != std::errc()) return {};
    return std::string(buffer, end);
}

}  // namespace calc
