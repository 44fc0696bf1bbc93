#include "core/calculator_tokenizer.h"

#include <array>

#include "core/number_text.h"

namespace calc {

namespace {

constexpr std::string_view kOperatorChars = "+-/*()[]^&|!=<>";
// Only blank and tab end a number or a word: a line break behind one becomes part of it.
constexpr std::string_view kNumberEnd = " \t+-*/()[]^!<&|>=";
constexpr std::string_view kWordEnd = " \t+-*/)]^!=<&|>\"";
constexpr std::array<std::string_view, 5> kTwoCharOperators = {"!=", ">=", "<=", "||", "&&"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isOneOf(char c, std::string_view set) {
    return set.find(c) != std::string_view::npos;
}
bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

int FormulaTokenizer::Next() {
    while (pos_ < text_.size() && isSkipped(text_[pos_]))
        ++pos_;
    token_.clear();
    if (pos_ >= text_.size()) {
        type_ = TokenType::Word;
        return 0;
    }
    const char c = text_[pos_];
    if (isOneOf(c, kOperatorChars)) return readOperator();
    if (c == '"') return readText();
    if (isDigit(c) || c == '.') {
        readNumber();
        return 0;
    }
    return readWord();
}

// GCC 12 at -O2 reports a -Wrestrict overlap inside std::string's copy when a two-character
// operator is assigned below (GCC bug 105329): the source is a static literal that can never
// overlap the token's buffer. Silenced for this function only.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
int FormulaTokenizer::readOperator() {
    type_ = TokenType::Operator;
    const char c = text_[pos_];
    if (c == '(' || c == '[') ++depth_;
    if (c == ')' || c == ']') --depth_;
    if (depth_ < 0) return -1;
    if (isOneOf(c, "!<&|>") && pos_ + 1 < text_.size()) {
        const std::string_view pair(text_.data() + pos_, 2);
        for (auto op : kTwoCharOperators) {
            if (pair == op) {
                token_ = op;
                pos_ += 2;
                return 0;
            }
        }
    }
    if (c == '&' || c == '|') return -9;
    token_ = c;
    ++pos_;
    return 0;
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif

int FormulaTokenizer::readText() {
    type_ = TokenType::Text;
    const std::size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos) return -13;
    token_ = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return 0;
}

void FormulaTokenizer::readNumber() {
    std::size_t end = pos_;
    while (end < text_.size() && !isOneOf(text_[end], kNumberEnd))
        ++end;
    token_ = text_.substr(pos_, end - pos_);
    pos_ = end;
    // 12ab, 1.2.3 and 3e5 start like numbers but are texts.
    type_ = IsNumberText(token_, -1, -1) ? TokenType::Number : TokenType::Text;
}

int FormulaTokenizer::readWord() {
    type_ = TokenType::Word;
    const std::size_t begin = pos_;
    std::size_t end = pos_;
    while (end < text_.size() && !isOneOf(text_[end], kWordEnd)) {
        if (text_[end] == '(' || text_[end] == '[') return readCall(begin, end);
        ++end;
    }
    token_ = text_.substr(begin, end - begin);
    pos_ = end;
    return 0;
}

// A call runs from its name to the matching closing bracket, blanks, operators and commas included;
// brackets between double quotes are not counted.
int FormulaTokenizer::readCall(std::size_t begin, std::size_t bracket) {
    type_ = TokenType::Call;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = bracket; i < text_.size(); ++i) {
        const char c = text_[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && --depth == 0) {
            token_ = text_.substr(begin, i + 1 - begin);
            pos_ = i + 1;
            return 0;
        }
    }
    pos_ = text_.size();
    return -5;
}

}  // namespace calc
