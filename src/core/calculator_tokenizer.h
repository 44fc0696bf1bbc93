#pragma once
// Cuts a formula into tokens on the fly, one at a time, as the evaluator asks for them.
#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// Variable and function names hold ASCII letters, digits and "_" only.
inline bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

enum class TokenType : int { None = 0, Operator = 1, Word = 2, Call = 3, Number = 4, Text = 5 };

class FormulaTokenizer {
  public:
    explicit FormulaTokenizer(std::string_view formula) : text_(formula) {}

    // Reads the next token. Answers 0, or the calculator's error code: -1 a closing bracket without
    // its opening one, -5 a function call whose brackets do not close, -9 a lone "&" or "|", -13 a
    // text literal without its closing double quote. At the end of the text the token is an empty word.
    int Next();

    TokenType type() const { return type_; }
    const std::string& token() const { return token_; }
    bool IsOperator(std::string_view op) const { return type_ == TokenType::Operator && token_ == op; }
    bool AtEnd() const { return type_ == TokenType::Word && token_.empty(); }
    // Offset of the scan position in the formula.
    std::size_t position() const { return pos_; }
    int depth() const { return depth_; }

  private:
    int readOperator();
    int readText();
    void readNumber();
    int readWord();
    int readCall(std::size_t begin, std::size_t bracket);

    std::string text_;
    std::size_t pos_ = 0;
    std::string token_;
    TokenType type_ = TokenType::None;
    int depth_ = 0;  // bracket depth of the operator tokens
};

}  // namespace calc
