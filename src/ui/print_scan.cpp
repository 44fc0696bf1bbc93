/*
 * Parses a leading decimal int in one pass: blanks, sign, digits, then the clamp.
 */
#include "ui/print_scan.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace {

bool isBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> ScanInt(std::string_view text, std::size_t* end) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size() || !isDigit(text[i])) return std::nullopt;
    std::int64_t value = 0;
    // Growth stops once the value passes INT_MAX, so it cannot overflow 64 bits, while later
    // digits are still consumed: 99999999999 stops at 9999999999 and gives 2147483647.
    for (; i < text.size() && isDigit(text[i]); ++i)
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    if (end) *end = i;
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
