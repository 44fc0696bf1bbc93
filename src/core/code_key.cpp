#include "core/code_key.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/text_basics.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"

namespace code_key {

std::string parentOf(std::string_view code, std::string_view separator) {
    if (separator.empty()) return {};
    std::size_t pos = code.rfind(separator.front());
    return pos == std::string_view::npos ? std::string() : std::string(code.substr(0, pos));
}

int levelOf(std::string_view code, std::string_view separator) {
    return separator.empty() ? 1 : CountFields(code, separator.front(), 0);
}

bool isBelow(std::string_view code, std::string_view ancestor, std::string_view separator) {
    const std::size_t n = ancestor.size() + separator.size();
    if (separator.empty() || code.size() <= n) return false;
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    std::string prefix = std::string(ancestor) + std::string(separator);
    return std::equal(prefix.begin(), prefix.end(), code.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

std::string jetLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[')
            out += std::string("[") + c + "]";
        else
            out += c;
    }
    return out;
}

std::string likeLiteral(std::string_view text) {
    return platform::sqlEscape(jetLiteral(text));
}

namespace {

// The literal text of a Jet pattern written without wildcards ("[*]" and the like are literal);
// nothing when the pattern holds a wildcard.
std::optional<std::string> literalText(std::string_view pattern) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '*' || c == '?' || c == '#') return std::nullopt;
        if (c == '[') {
            // A one-character class such as "[#]" stands for that character; a '[' without its
            // closing bracket stands for itself.
            if (i + 2 < pattern.size() && pattern[i + 2] == ']' && pattern[i + 1] != '!' &&
                pattern[i + 1] != ']') {
                text += pattern[i + 1];
                i += 2;
                continue;
            }
            if (pattern.find(']', i + 1) != std::string_view::npos) return std::nullopt;
        }
        text += c;
    }
    return text;
}

// The first text after every text that begins with `prefix`, as the case-folding text collations
// order: the last character, folded to lower case, raised by one. Nothing when that character is not
// printable ASCII (a range would then depend on the collation's order of other characters).
std::optional<std::string> prefixEnd(std::string_view prefix) {
    if (prefix.empty()) return std::nullopt;
    char last = prefix.back();
    if (last < ' ' || last >= '~') return std::nullopt;
    if (last >= 'A' && last <= 'Z') last = static_cast<char>(last - 'A' + 'a');
    char next = static_cast<char>(last + 1);
    if (next >= 'A' && next <= 'Z') next = '[';  // upper-case letters fold away: '@' is followed by '['
    std::string end(prefix.substr(0, prefix.size() - 1));
    end += next;
    return end;
}

}  // namespace

std::string likeCondition(std::string_view column, std::string_view pattern) {
    const std::string c(column);
    if (auto text = literalText(pattern)) return c + "=" + platform::sqlQuote(*text);
    std::size_t stars = pattern.size();
    while (stars > 0 && pattern[stars - 1] == '*')
        --stars;
    if (stars < pattern.size()) {
        auto prefix = literalText(pattern.substr(0, stars));
        if (prefix && !prefix->empty()) {
            if (auto end = prefixEnd(*prefix))
                return "(" + c + ">=" + platform::sqlQuote(*prefix) + " And " + c + "<" +
                       platform::sqlQuote(*end) + ")";
        }
    }
    return c + " Like " + platform::sqlQuote(pattern);
}

std::string subtreeCondition(std::string_view column, std::string_view code, std::string_view separator) {
    const std::string c(column);
    const std::string below = std::string(code) + std::string(separator);
    const auto end = prefixEnd(below);
    if (separator.empty() || !end || code.empty())
        return "(" + c + "=" + platform::sqlQuote(code) + " Or " + c + " Like '" + likeLiteral(code) +
               likeLiteral(separator) + "*')";
    // One range from the code to the end of its subtree; inside it only the code itself and the
    // codes that go on with the separator belong ("101" owns "101-01", not "101+").
    return "(" + c + ">=" + platform::sqlQuote(code) + " And " + c + "<" + platform::sqlQuote(*end) +
           " And (" + c + "=" + platform::sqlQuote(code) + " Or " + c + ">=" + platform::sqlQuote(below) +
           "))";
}

std::string boundSubtreeCondition(std::string_view column, std::string_view code,
                                  std::vector<std::string>& values, std::string_view separator) {
    const std::string c(column);
    const std::string below = std::string(code) + std::string(separator);
    const auto end = prefixEnd(below);
    if (separator.empty() || !end || code.empty()) {
        values.insert(values.end(), {std::string(code), jetLiteral(code) + jetLiteral(separator) + "*"});
        return "(" + c + "=? Or " + c + " Like ?)";
    }
    values.insert(values.end(), {std::string(code), *end, std::string(code), below});
    return "(" + c + ">=? And " + c + "<? And (" + c + "=? Or " + c + ">=?))";
}

std::string boundPrefixCondition(std::string_view column, std::string_view prefix,
                                 std::vector<std::string>& values) {
    const std::string c(column);
    if (const auto end = prefixEnd(prefix)) {
        values.insert(values.end(), {std::string(prefix), *end});
        return "(" + c + ">=? And " + c + "<?)";
    }
    values.push_back(jetLiteral(prefix) + "*");
    return c + " Like ?";
}

std::string renameStatement(std::string_view table, std::string_view column, std::string_view oldCode,
                            std::string_view newCode, std::string_view separator) {
    const std::string c(column);
    return "Update " + std::string(table) + " Set " + c + "=" + platform::sqlQuote(newCode) + "||Mid(" + c +
           "," + std::to_string(platform::gbkLength(oldCode) + 1) + ") Where " +
           subtreeCondition(column, oldCode, separator);
}

}  // namespace code_key
