#include "core/code_key.h"

#include <algorithm>
#include <cctype>

#include "core/text_basics.h"
#include "platform/gbk.h"
#include "platform/sql_quote.h"

namespace code_key {

std::string parentOf(std::string_view code, std::string_view separator) {
    if (separator.empty()) return {};
    std::size_t pos = code.rfind(separator.front());
    return pos == std::string_view::npos ? std::string() : std::string(code.substr(0, pos));
}

int levelOf(std::string_view code) {
    return CountFields(code, '-', 0);
}

bool isBelow(std::string_view code, std::string_view ancestor, std::string_view separator) {
    const std::size_t n = ancestor.size() + separator.size();
    if (separator.empty() || code.size() <= n) return false;
    auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    std::string prefix = std::string(ancestor) + std::string(separator);
    return std::equal(prefix.begin(), prefix.end(), code.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

std::string likeLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '#' || c == '[')
            out += std::string("[") + c + "]";
        else if (c == '\'')
            out += "''";
        else
            out += c;
    }
    return out;
}

std::string subtreeCondition(std::string_view column, std::string_view code, std::string_view separator) {
    const std::string c(column);
    return "(" + c + "=" + platform::sqlQuote(code) + " Or " + c + " Like '" + likeLiteral(code) +
           likeLiteral(separator) + "*')";
}

std::string renameStatement(std::string_view table, std::string_view column, std::string_view oldCode,
                            std::string_view newCode, std::string_view separator) {
    const std::string c(column);
    return "Update " + std::string(table) + " Set " + c + "=" + platform::sqlQuote(newCode) + "||Mid(" + c +
           "," + std::to_string(platform::gbkLength(oldCode) + 1) + ") Where " +
           subtreeCondition(column, oldCode, separator);
}

}  // namespace code_key
