#include "platform/jet_ddl.h"

#include <cctype>
#include <regex>
#include <vector>

namespace platform {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Compared by hand: every statement passes here, and most are no CREATE TABLE.
bool startsWithCreateTable(std::string_view sql) {
    std::size_t i = 0;
    auto word = [&](std::string_view expected) {
        while (i < sql.size() && isBlank(sql[i]))
            ++i;
        if (sql.size() - i <= expected.size()) return false;
        for (char e : expected)
            if (std::tolower(static_cast<unsigned char>(sql[i++])) != e) return false;
        return isBlank(sql[i]);
    };
    return word("create") && word("table");
}

// Splits the column list at commas outside parentheses.
std::vector<std::string> splitColumns(std::string_view list) {
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : list) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

std::string rewriteColumn(const std::string& column) {
    static const std::regex sized(
        R"(^(\s*)(\[[^\]]+\]|"[^"]+"|\w+)(\s+)(char|text|varchar)\s*\(\s*(\d+)\s*\)(.*)$)",
        std::regex::icase);
    static const std::regex unsized(
        R"(^(\s*)(\[[^\]]+\]|"[^"]+"|\w+)(\s+)(char|text|varchar|memo|longtext)\b(.*)$)", std::regex::icase);
    static const std::regex counter(R"(^(\s*)(\[[^\]]+\]|"[^"]+"|\w+)(\s+)(counter|autoincrement)\b(.*)$)",
                                    std::regex::icase);
    std::smatch m;
    if (std::regex_match(column, m, sized)) {
        return m[1].str() + m[2].str() + m[3].str() + m[4].str() + "(" + m[5].str() +
               ") COLLATE GBK CHECK(Len(" + m[2].str() + ")<=" + m[5].str() + ")" + m[6].str();
    }
    if (std::regex_match(column, m, unsized)) {
        std::string type = m[4].str();
        bool memo = type.size() == 4 && (type[0] == 'm' || type[0] == 'M');
        return m[1].str() + m[2].str() + m[3].str() + (memo ? "LONGTEXT" : type) + " COLLATE GBK" +
               m[5].str();
    }
    if (std::regex_match(column, m, counter))
        return m[1].str() + m[2].str() + m[3].str() + "INTEGER PRIMARY KEY AUTOINCREMENT" + m[5].str();
    return column;
}

}  // namespace

std::string rewriteCreateTable(std::string_view sql) {
    if (!startsWithCreateTable(sql)) return std::string(sql);
    std::size_t open = sql.find('(');
    std::size_t close = sql.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::string(sql);
    std::string out(sql.substr(0, open + 1));
    bool first = true;
    for (const auto& column : splitColumns(sql.substr(open + 1, close - open - 1))) {
        if (!first) out += ',';
        out += rewriteColumn(column);
        first = false;
    }
    out += sql.substr(close);
    return out;
}

}  // namespace platform
