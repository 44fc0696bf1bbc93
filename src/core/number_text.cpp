#include "core/number_text.h"

#include <algorithm>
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

// The digits with a "," between every group of three integer digits counted from the point.
std::string WithCommas(const std::string& digits, std::size_t integerDigits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i < integerDigits && (integerDigits - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string RightAligned(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text;
    return std::string(width - text.size(), ' ') + text;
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
    const std::size_t columns = static_cast<std::size_t>(std::abs(static_cast<long long>(width)));
    minDecimals = std::max(minDecimals, 0);
    maxDecimals = std::max(maxDecimals, minDecimals);

    // Rounded once to its text: the digits shown are the digits of that text, read back only for the sign.
    std::string digits = FixedText(x + (x >= 0 ? 1e-10 : -1e-10), maxDecimals);
    const int sign = SignOf(TextToDouble(digits));
    if (sign == 0) return std::string(columns, ' ');
    if (digits.front() == '-') digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    const std::size_t integerDigits = point == std::string::npos ? digits.size() : point;
    while (point != std::string::npos && digits.size() - point - 1 > static_cast<std::size_t>(minDecimals) &&
           digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.') digits.pop_back();

    const std::size_t minus = sign < 0 ? 1 : 0;
    if (columns >= 1 && digits.size() + minus > columns) return std::string(columns, '*');
    const std::size_t commas = (integerDigits - 1) / 3;
    const std::string prefix = sign < 0 ? "-" : "";
    if (columns == 0 || digits.size() + commas + minus <= columns)
        return RightAligned(prefix + WithCommas(digits, integerDigits), columns);
    return RightAligned(prefix + digits, columns);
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
