#include "core/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>

#include "core/fixed_text.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Number of digits once the given zeros at one end are left out.
std::size_t SignificantLength(std::string_view digits, bool leading) {
    const std::size_t zeros = leading ? std::min(digits.find_first_not_of('0'), digits.size())
                                      : digits.size() - (digits.find_last_not_of('0') + 1);
    return digits.size() - zeros;
}

bool WithinLimit(std::size_t count, int limit) {
    return limit < 1 || count <= static_cast<std::size_t>(limit);
}

// Appends the digits with a "," between every group of three integer digits counted from the point.
void AppendWithCommas(std::string& out, std::string_view digits, std::size_t integerDigits) {
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i < integerDigits && (integerDigits - i) % 3 == 0) out += ',';
        out += digits[i];
    }
}

// The sign of a rounded number text. With at most six decimals any digit other than 0 puts the value
// beyond SignOf's 1e-7, so the text tells without being read back.
int TextSign(std::string_view rounded, int decimals) {
    if (decimals > 6) return SignOf(TextToDouble(rounded));
    if (rounded.find_first_of("123456789") == std::string_view::npos) return 0;
    return rounded.front() == '-' ? -1 : 1;
}

// FormatNumber, with or without its thousands commas.
std::string FormatDigits(double x, int width, int minDecimals, int maxDecimals, bool commas) {
    const std::size_t columns = static_cast<std::size_t>(std::abs(static_cast<long long>(width)));
    minDecimals = std::max(minDecimals, 0);
    maxDecimals = std::max(maxDecimals, minDecimals);

    // Nought is written blank whatever the decimals: a book's line has one of its two amounts empty.
    if (x == 0.0) return std::string(columns, ' ');
    // Rounded once: the digits shown are the digits of that rounding. Amounts take their units from the
    // double and are written on the stack; the rest is rounded by the exact writer to a text.
    const double nudged = x + (x >= 0 ? 1e-10 : -1e-10);
    std::array<char, 128> buffer;
    std::string large;
    std::string_view digits;  // without the sign; no trailing zero beyond minDecimals, no bare point
    std::size_t integerDigits = 0;
    int sign = 0;
    if (const auto units = FixedUnits(std::fabs(nudged), maxDecimals)) {
        if (*units == 0) return std::string(columns, ' ');
        sign = nudged < 0 ? -1 : 1;
        std::uint64_t shown = *units;
        int decimals = maxDecimals;
        for (; decimals > minDecimals && shown % 10 == 0; --decimals)
            shown /= 10;
        digits = std::string_view(buffer.data(), WriteUnits(false, shown, decimals, buffer.data()));
        integerDigits = digits.size() - (decimals > 0 ? static_cast<std::size_t>(decimals) + 1 : 0);
    } else {
        const std::string_view rounded = large = FixedText(nudged, maxDecimals);
        sign = TextSign(rounded, maxDecimals);
        if (sign == 0) return std::string(columns, ' ');
        digits = rounded;
        if (digits.front() == '-') digits.remove_prefix(1);
        const std::size_t point = digits.find('.');
        integerDigits = point == std::string_view::npos ? digits.size() : point;
        while (point != std::string_view::npos &&
               digits.size() - point - 1 > static_cast<std::size_t>(minDecimals) && digits.back() == '0')
            digits.remove_suffix(1);
        if (digits.back() == '.') digits.remove_suffix(1);
    }

    const std::size_t minus = sign < 0 ? 1 : 0;
    if (columns >= 1 && digits.size() + minus > columns) return std::string(columns, '*');
    const std::size_t commaCount = commas ? (integerDigits - 1) / 3 : 0;
    const bool withCommas = commaCount > 0 && (columns == 0 || digits.size() + commaCount + minus <= columns);
    const std::size_t length = digits.size() + minus + (withCommas ? commaCount : 0);
    std::string out;
    out.reserve(std::max(length, columns));
    if (columns > length) out.append(columns - length, ' ');
    if (minus) out += '-';
    if (withCommas)
        AppendWithCommas(out, digits, integerDigits);
    else
        out.append(digits);
    return out;
}

template <typename Int>
Int ReadInteger(std::string_view text) {
    if (!IsNumberText(text, -1, -1)) return 0;
    text = text.substr(0, text.find('.'));
    Int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

}  // namespace

std::string StrReplace(std::string_view text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return std::string(text);
    std::string out;
    std::size_t from = 0;
    for (std::size_t found = text.find(search); found != std::string_view::npos;
         found = text.find(search, from)) {
        out.append(text.substr(from, found - from)).append(replacement);
        from = found + search.size();
    }
    out.append(text.substr(from));
    return out;
}

double RoundTo(double x, int decimals) {
    if (decimals < 0) return x;
    x += x >= 0 ? 1e-10 : -1e-10;
    return ReadLeadingDouble(FixedText(x, decimals)).value_or(0.0);
}

std::string FormatNumber(double x, int width, int minDecimals, int maxDecimals) {
    return FormatDigits(x, width, minDecimals, maxDecimals, true);
}

std::string PlainNumber(double x, int minDecimals, int maxDecimals) {
    return FormatDigits(x, 0, minDecimals, maxDecimals, false);
}

bool IsPlainNumberText(std::string_view text, int maxDecimals) {
    if (maxDecimals < 0 || maxDecimals > 6) return false;
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view integer = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (integer.empty() || !std::all_of(integer.begin(), integer.end(), IsDigit) ||
        !std::all_of(decimals.begin(), decimals.end(), IsDigit))
        return false;
    if (point != std::string_view::npos && (decimals.empty() || decimals.back() == '0')) return false;
    if (decimals.size() > static_cast<std::size_t>(maxDecimals)) return false;
    if (integer == "0") return !decimals.empty();  // "0" alone is written blank
    // No leading zero, and few enough digits that the double keeps every one of them.
    return integer.front() != '0' && integer.size() + decimals.size() <= 15;
}

std::string FormatInt(int n, int width, int minDecimals, int maxDecimals) {
    return FormatNumber(static_cast<double>(n), width, minDecimals, maxDecimals);
}

bool IsNumberText(std::string_view text, int maxIntegerDigits, int maxDecimals) {
    if (text.find('-', 1) != std::string_view::npos) return false;
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    const std::size_t point = text.find('.');
    const std::string_view integerPart = text.substr(0, point);
    const std::string_view decimalPart =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (!std::all_of(integerPart.begin(), integerPart.end(), IsDigit) ||
        !std::all_of(decimalPart.begin(), decimalPart.end(), IsDigit))
        return false;
    return WithinLimit(SignificantLength(integerPart, true), maxIntegerDigits) &&
           WithinLimit(SignificantLength(decimalPart, false), maxDecimals);
}

double TextToDouble(std::string_view text) {
    if (!IsNumberText(text, -1, -1)) return 0.0;
    double value = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc()) return value;
    // "", "-", "." and magnitudes out of range: the C reader's answer for them.
    return ReadLeadingDouble(text).value_or(0.0);
}

int TextToInt(std::string_view text) {
    return ReadInteger<int>(text);
}
long TextToLong(std::string_view text) {
    return ReadInteger<long>(text);
}

int SignOf(double x) {
    return x > 1e-7 ? 1 : x < -1e-7 ? -1 : 0;
}
int AbsInt(int n) {
    return n == INT_MIN ? INT_MAX : (n < 0 ? -n : n);
}
double AbsDouble(double x) {
    return std::fabs(x);
}
