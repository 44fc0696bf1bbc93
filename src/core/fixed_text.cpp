#include "core/fixed_text.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>

namespace {

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

}  // namespace

std::string FixedText(double value, int decimals) {
    if (decimals < 0) decimals = 0;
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
