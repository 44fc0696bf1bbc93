#pragma once
// Evaluates one formula by recursive descent over the tokens, from the weakest binding level to the
// strongest: "||" "&&" / comparisons / "+" "-" / "*" "/" / "^" (from the right) / one prefix
// "+" "-" "!" / brackets and operands. No tree is kept: each level combines values as it goes.
#include <cstddef>
#include <span>
#include <string_view>

#include "core/calculator_tokenizer.h"
#include "core/calculator_values.h"

class CCaculate;

namespace calc {

class FormulaEvaluator {
  public:
    // `owner` answers variables and function calls and receives the error code.
    FormulaEvaluator(CCaculate& owner, std::string_view formula) : owner_(owner), tokens_(formula) {}

    // Reads the first token and evaluates. The evaluation stops at the first token no level takes,
    // so trailing text is not an error ("1 2" is 1).
    bool Evaluate(Value& result);
    std::size_t position() const { return tokens_.position(); }

  private:
    bool next();
    bool nextOperand();
    bool fail(int code);
    bool apply(std::string_view op, Value& left, const Value& right);

    using Level = bool (FormulaEvaluator::*)(Value&);
    bool parseBinary(std::span<const std::string_view> ops, Level lower, Value& value);
    bool parseLogical(Value& value);
    bool parseCompare(Value& value);
    bool parseAddSub(Value& value);
    bool parseMulDiv(Value& value);
    bool parsePower(Value& value);
    bool parseUnary(Value& value);
    bool parsePrimary(Value& value);
    bool parseWord(Value& value);

    CCaculate& owner_;
    FormulaTokenizer tokens_;
};

}  // namespace calc
