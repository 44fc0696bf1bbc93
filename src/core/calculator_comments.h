#pragma once
// Comments and the selector prefix of stored formulas, read before a formula is evaluated.
// All three comment kinds are recognised only outside double-quoted text literals.
#include <optional>
#include <string>
#include <string_view>

namespace calc {

// Drops "//" and everything after it. Nothing when a "//" inside a literal has no closing quote.
std::optional<std::string> StripLineComments(std::string_view text);
// Removes "/*" ... "*/" with both markers; an unclosed "/*" removes the rest of the text.
std::optional<std::string> StripBlockComments(std::string_view text);
// Removes "{" ... "}"; the text inside the last pair becomes `note` (an unclosed "{" makes the
// rest of the text the note). `note` is left alone when there is no brace comment.
std::optional<std::string> StripBraceComments(std::string_view text, std::string& note);

struct SelectorPrefix {
    int number = 0;    // 0 when the formula has no prefix
    std::string rest;  // the formula without leading white space and without the prefix
};

// A formula may begin with one or two digits and ":" ("12:1+1") naming the selector it is for.
SelectorPrefix ReadSelectorPrefix(std::string_view text);

}  // namespace calc
