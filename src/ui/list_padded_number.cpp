/*
 * Turns an int into a digit text of fixed width; TextToIntPadded parses a text and passes its
 * number through the same formatter.
 */
#include "ui/list_padded_number.h"

#include <cstdlib>

bool IntToPadded(int value, std::string& out, int width, bool keepZero) {
    out.clear();
    if (value == 0 && !keepZero) return false;
    // Through a wider type, so the smallest int loses its sign without overflow.
    out = std::to_string(std::llabs(static_cast<long long>(value)));
    const auto wanted = static_cast<std::size_t>(width < 0 ? 0 : width);
    const bool fits = out.size() <= wanted;
    if (fits) {
        out.insert(0, wanted - out.size(), '0');
    } else {
        // The leading digits go and the low ones stay: 12345 at width 3 becomes "345".
        out.erase(0, out.size() - wanted);
    }
    return fits && value >= 0;
}

bool TextToIntPadded(std::string& text, int width, bool keepZero) {
    const int value = static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    return IntToPadded(value, text, width, keepZero);
}
