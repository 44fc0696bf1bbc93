/*
 * Cuts the raw argument text of a call at its top-level commas, evaluating nothing. One scan finds
 * the comma offsets, and counting, fetching by index and splitting all build on it, so they agree
 * on where an argument begins and ends. No state is kept, so fetching arguments one by one rescans
 * the text for each.
 */
#include "core/calculator_arguments.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::string_view kBlanks = " \n\t\r";

// Offsets of the top-level commas.
std::vector<std::size_t> topLevelCommas(std::string_view arguments) {
    // For a,(b,c),"d,e" this holds 1 and 7: the comma at 4 is at depth 1 and the last one is
    // quoted.
    std::vector<std::size_t> commas;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char c = arguments[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        if (c == ')' || c == ']') --depth;
        if (c == ',' && depth == 0) commas.push_back(i);
    }
    return commas;
}

}  // namespace

bool IsBlankArgument(std::string_view text) {
    return text.find_first_not_of(kBlanks) == std::string_view::npos;
}

int CountArgs(std::string_view arguments) {
    if (IsBlankArgument(arguments)) return 0;
    return static_cast<int>(topLevelCommas(arguments).size()) + 1;
}

ArgPosition GetArgPosition(std::string_view arguments, int n) {
    const auto commas = topLevelCommas(arguments);
    // With k commas the indexes 0 to k exist, so a blank text still has an argument 0 here
    // although CountArgs gives 0.
    if (n < 0 || n > static_cast<int>(commas.size())) return {};
    const std::size_t start = n == 0 ? 0 : commas[static_cast<std::size_t>(n) - 1] + 1;
    const std::size_t end =
        n < static_cast<int>(commas.size()) ? commas[static_cast<std::size_t>(n)] : arguments.size();
    return {std::string(arguments.substr(start, end - start)), static_cast<int>(start),
            static_cast<int>(end)};
}

std::vector<std::string_view> SplitArguments(std::string_view arguments) {
    // The pieces are views into the caller's text, which must outlive them.
    std::vector<std::string_view> result;
    if (IsBlankArgument(arguments)) return result;
    std::size_t start = 0;
    for (std::size_t comma : topLevelCommas(arguments)) {
        result.push_back(arguments.substr(start, comma - start));
        start = comma + 1;
    }
    // What follows the last comma counts even when empty: "1," gives two pieces.
    result.push_back(arguments.substr(start));
    return result;
}

int BracketDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') deepest = std::max(deepest, ++depth);
        if (c == ')' || c == ']') --depth;
    }
    return deepest;
}
