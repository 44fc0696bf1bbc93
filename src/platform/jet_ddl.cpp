#include "platform/jet_ddl.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <vector>

namespace platform {
namespace {

// The column text comes from users and statement files as well as from our own code: it is read
// by a plain forward scan, bounded by its length, never by a backtracking pattern.

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsNoCase(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() &&
           std::equal(text.begin(), text.end(), lower.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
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
std::vector<std::string_view> splitColumns(std::string_view list) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '(') ++depth;
        if (list[i] == ')') --depth;
        if (list[i] == ',' && depth == 0) {
            parts.push_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(list.substr(start));
    return parts;
}

// A column definition as "<lead><name><gap><type><rest>": the blanks before the name, the name
// ([bracketed], "quoted" or a word), the blanks after it, the word that follows them, the rest.
struct ColumnParts {
    std::string_view lead, name, gap, type, rest;
};

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t position() const { return i_; }
    bool atEnd() const { return i_ >= text_.size(); }
    std::string_view from(std::size_t start) const { return text_.substr(start, i_ - start); }
    std::string_view rest() const { return text_.substr(std::min(i_, text_.size())); }

    std::string_view blanks() {
        return take([](char c) { return isBlank(c); });
    }
    std::string_view word() { return take(isWordChar); }
    std::string_view digits() { return take(isDigit); }

    bool accept(char c) {
        if (atEnd() || text_[i_] != c) return false;
        ++i_;
        return true;
    }

    // A name between `open` and `close` holding at least one character.
    std::string_view enclosed(char open, char close) {
        const std::size_t start = i_;
        if (!accept(open)) return {};
        const std::size_t end = text_.find(close, i_);
        if (end == std::string_view::npos || end == i_) {
            i_ = start;
            return {};
        }
        i_ = end + 1;
        return from(start);
    }

  private:
    template <class Predicate>
    std::string_view take(Predicate belongs) {
        const std::size_t start = i_;
        while (!atEnd() && belongs(text_[i_]))
            ++i_;
        return from(start);
    }

    std::string_view text_;
    std::size_t i_ = 0;
};

std::optional<ColumnParts> splitColumn(std::string_view column) {
    Scanner scan(column);
    ColumnParts parts;
    parts.lead = scan.blanks();
    parts.name = scan.enclosed('[', ']');
    if (parts.name.empty()) parts.name = scan.enclosed('"', '"');
    if (parts.name.empty()) parts.name = scan.word();
    if (parts.name.empty()) return std::nullopt;
    parts.gap = scan.blanks();
    if (parts.gap.empty()) return std::nullopt;
    parts.type = scan.word();
    if (parts.type.empty()) return std::nullopt;
    parts.rest = scan.rest();
    return parts;
}

// "(n)" after a sized type, blanks allowed inside and before; the digits and what follows, or
// nothing when the rest does not start so.
struct SizedRest {
    std::string_view width, tail;
};

std::optional<SizedRest> readWidth(std::string_view rest) {
    Scanner scan(rest);
    scan.blanks();
    if (!scan.accept('(')) return std::nullopt;
    scan.blanks();
    const std::string_view width = scan.digits();
    if (width.empty()) return std::nullopt;
    scan.blanks();
    if (!scan.accept(')')) return std::nullopt;
    return SizedRest{width, scan.rest()};
}

bool isOneOf(std::string_view type, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [type](std::string_view w) { return equalsNoCase(type, w); });
}

std::string rewriteColumn(std::string_view column) {
    const std::optional<ColumnParts> parts = splitColumn(column);
    if (!parts) return std::string(column);
    const auto& [lead, name, gap, type, rest] = *parts;
    std::string head = std::string(lead).append(name).append(gap);
    if (isOneOf(type, {"char", "text", "varchar"})) {
        if (const std::optional<SizedRest> sized = readWidth(rest)) {
            const std::string width(sized->width);
            return head.append(type) + "(" + width + ") COLLATE GBK CHECK(Len(" + std::string(name) +
                   ")<=" + width + ")" + std::string(sized->tail);
        }
    }
    if (isOneOf(type, {"char", "text", "varchar", "longtext"}))
        return head.append(type).append(" COLLATE GBK").append(rest);
    if (isOneOf(type, {"memo"})) return head.append("LONGTEXT COLLATE GBK").append(rest);
    if (isOneOf(type, {"counter", "autoincrement"}))
        return head.append("INTEGER PRIMARY KEY AUTOINCREMENT").append(rest);
    return std::string(column);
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
    for (const std::string_view column : splitColumns(sql.substr(open + 1, close - open - 1))) {
        if (!first) out += ',';
        out += rewriteColumn(column);
        first = false;
    }
    out += sql.substr(close);
    return out;
}

}  // namespace platform
