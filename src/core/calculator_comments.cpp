/*
 * Removes one kind of comment per pass and reads the selector number in front of a formula. The
 * three strip functions share one walker, which tracks literals and copies the kept text, while
 * each passes in a rule for where its comment ends. A pass knows only its own marker, so the order
 * of passes matters: 1{//}+2 becomes 1+2 when braces go first, but 1{ when line comments do.
 */
#include "core/calculator_comments.h"

#include <algorithm>

#include "core/text_basics.h"

namespace calc {

namespace {

// Walks the text once for `open` outside literals, copying what is kept; `cut` is told where a
// comment starts and answers where the text goes on after it. Nothing when a literal holding
// `open` does not close.
template <typename Cut>
std::optional<std::string> stripComments(std::string_view text, std::string_view open, Cut cut) {
    std::string out;
    out.reserve(text.size());
    bool quoted = false;  // whether out ends inside a literal
    std::size_t from = 0;
    std::size_t pos = 0;
    while ((pos = text.find(open, from)) != std::string_view::npos) {
        const std::string_view kept = text.substr(from, pos - from);
        // An odd number of quotes in the kept stretch flips the state; quotes inside removed
        // comments are never counted.
        quoted ^= std::count(kept.begin(), kept.end(), '"') % 2 == 1;
        out += kept;
        if (quoted) {
            const std::size_t quote = text.find('"', pos);
            // Only a marker inside the unclosed literal leads here; without one the text passes
            // through unchanged.
            if (quote == std::string_view::npos) return std::nullopt;
            out += text.substr(pos, quote + 1 - pos);
            quoted = false;
            from = quote + 1;
        } else {
            // A cut answers npos for "to the end"; unclamped, the final substr would throw.
            from = std::min(cut(pos), text.size());
        }
    }
    out += text.substr(from);
    return out;
}

}  // namespace

std::optional<std::string> StripLineComments(std::string_view text) {
    return stripComments(text, "//", [](std::size_t) { return std::string_view::npos; });
}

std::optional<std::string> StripBlockComments(std::string_view text) {
    return stripComments(text, "/*", [text](std::size_t at) {
        const std::size_t close = text.find("*/", at + 2);
        return close == std::string_view::npos ? close : close + 2;
    });
}

std::optional<std::string> StripBraceComments(std::string_view text, std::string& note) {
    return stripComments(text, "{", [text, &note](std::size_t at) {
        const std::size_t close = text.find('}', at + 1);
        // Each comment overwrites the note, so the last one stays, and it may be set even when a
        // later literal makes the call fail.
        note = text.substr(at + 1, close == std::string_view::npos ? close : close - at - 1);
        return close == std::string_view::npos ? close : close + 1;
    });
}

SelectorPrefix ReadSelectorPrefix(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    SelectorPrefix result{
        0, std::string(first == std::string_view::npos ? std::string_view{} : text.substr(first))};
    const std::size_t colon = result.rest.find(':');
    // The colon's offset is the digit count, so stoi gets at most two characters: 7:#x gives 7 and
    // #x.
    if (colon != 1 && colon != 2) return result;
    if (!IsAllDigits(std::string_view(result.rest).substr(0, colon))) return result;
    result.number = std::stoi(result.rest.substr(0, colon));
    result.rest.erase(0, colon + 1);
    return result;
}

}  // namespace calc
