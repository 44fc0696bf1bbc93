#include "core/calculator_comments.h"

#include <algorithm>

#include "core/text_basics.h"

namespace calc {

namespace {

bool insideLiteral(std::string_view text, std::size_t pos) {
    return std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '"') % 2 == 1;
}

// Walks the text for `open` outside literals and lets `cut` remove each comment found at a
// position; `cut` answers where the scan goes on. Nothing when a literal does not close.
template <typename Cut>
std::optional<std::string> stripComments(std::string_view source, std::string_view open, Cut cut) {
    std::string text(source);
    std::size_t pos = 0;
    while ((pos = text.find(open, pos)) != std::string::npos) {
        if (insideLiteral(text, pos)) {
            const std::size_t quote = text.find('"', pos);
            if (quote == std::string::npos) return std::nullopt;
            pos = quote + 1;
        } else {
            pos = cut(text, pos);
        }
    }
    return text;
}

}  // namespace

std::optional<std::string> StripLineComments(std::string_view text) {
    return stripComments(text, "//", [](std::string& s, std::size_t at) {
        s.erase(at);
        return s.size();
    });
}

std::optional<std::string> StripBlockComments(std::string_view text) {
    return stripComments(text, "/*", [](std::string& s, std::size_t at) {
        const std::size_t close = s.find("*/", at + 2);
        s.erase(at, close == std::string::npos ? std::string::npos : close + 2 - at);
        return at;
    });
}

std::optional<std::string> StripBraceComments(std::string_view text, std::string& note) {
    return stripComments(text, "{", [&note](std::string& s, std::size_t at) {
        const std::size_t close = s.find('}', at + 1);
        const std::size_t length = close == std::string::npos ? std::string::npos : close + 1 - at;
        note = s.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        s.erase(at, length);
        return at;
    });
}

SelectorPrefix ReadSelectorPrefix(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    SelectorPrefix result{
        0, std::string(first == std::string_view::npos ? std::string_view{} : text.substr(first))};
    const std::size_t colon = result.rest.find(':');
    if (colon != 1 && colon != 2) return result;
    if (!IsAllDigits(std::string_view(result.rest).substr(0, colon))) return result;
    result.number = std::stoi(result.rest.substr(0, colon));
    result.rest.erase(0, colon + 1);
    return result;
}

}  // namespace calc
