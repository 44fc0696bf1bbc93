#include "core/fixed_text.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Below 2^50 every half unit is a double, and rounding the product to the nearest double never carries
// it across one: the product falls on the same side of each half as the exact value. Only a product landing
// on a half may have come from either side, or be an exact half, which the exact writer rounds to even: those
// answer nothing.
std::optional<std::uint64_t> FixedUnits(double magnitude, int decimals) {
    static constexpr std::array<double, 7> kScale = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (decimals < 0 || decimals >= static_cast<int>(kScale.size())) return std::nullopt;
    const double scaled = magnitude * kScale[static_cast<std::size_t>(decimals)];
    if (!(scaled < 0x1p50)) return std::nullopt;  // also NaN and infinities
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction == 0.5) return std::nullopt;
    return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1U : 0U);
}

namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

char* WriteUnits(bool negative, std::uint64_t units, int decimals, char* first) {
    std::array<char, kUnitsRoom + 8> text;
    char* p = text.data() + text.size();
    for (int i = 0; i < decimals; ++i, units /= 10)
        *--p = static_cast<char>('0' + units % 10);
    if (decimals > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (negative) *--p = '-';
    return std::copy(p, text.data() + text.size(), first);
}

std::optional<char*> WriteFixedText(double value, int decimals, char* first, char* last) {
    if (decimals < 0) decimals = 0;
    // "-0.00" for a negative that rounds to nought and for -0, as the exact writer gives.
    if (const auto units = FixedUnits(std::abs(value), decimals);
        units && last - first >= kUnitsRoom + decimals)
        return WriteUnits(std::signbit(value), *units, decimals, first);
    const auto [end, ec] = std::to_chars(first, last, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return std::nullopt;
    return end;
}

std::string FixedText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    std::array<char, 64> buffer;
    if (const auto end = WriteFixedText(value, decimals, buffer.data(), buffer.data() + buffer.size()))
        return std::string(buffer.data(), *end);
    std::string out(64 + decimals, '\0');
    for (;;) {
        auto [end, ec] =
            std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
        if (ec == std::errc()) {
            out.resize(end - out.data());
            return out;
        }
        out.resize(out.size() * 2);  // only the largest magnitudes need more than the first guess
    }
}

std::optional<double> ReadLeadingDouble(std::string_view text) {
    const std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, CLocale());
    if (end == copy.c_str()) return std::nullopt;
    return value;
}
