#include "core/calculator_evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/calculator.h"
#include "core/calculator_operators.h"

namespace calc {

namespace {

constexpr std::array<std::string_view, 2> kLogical = {"||", "&&"};
constexpr std::array<std::string_view, 6> kCompare = {">", "<", ">=", "<=", "=", "!="};
constexpr std::array<std::string_view, 2> kAddSub = {"+", "-"};
constexpr std::array<std::string_view, 2> kMulDiv = {"*", "/"};
constexpr std::array<std::string_view, 3> kPrefix = {"+", "-", "!"};

bool isOneOf(const FormulaTokenizer& tokens, std::span<const std::string_view> ops) {
    return tokens.type() == TokenType::Operator &&
           std::find(ops.begin(), ops.end(), tokens.token()) != ops.end();
}

bool nearZero(const Value& v) {
    return std::fabs(ReadNumber(v.text)) < kTolerance;
}

}  // namespace

bool FormulaEvaluator::Evaluate(Value& result) {
    return next() && parseLogical(result);
}

bool FormulaEvaluator::fail(int code) {
    return owner_.Fail(code);
}

bool FormulaEvaluator::next() {
    const int code = tokens_.Next();
    return code == 0 || fail(code);
}

// The token after a binary or prefix operator must be an operand: "1+" and "2*3*" are errors
// rather than reusing some earlier operand.
bool FormulaEvaluator::nextOperand() {
    if (!next()) return false;
    return !tokens_.AtEnd() || fail(-8);
}

bool FormulaEvaluator::apply(std::string_view op, Value& left, const Value& right) {
    const int code = ApplyOperator(op, left, right);
    return code == 0 || fail(code);
}

// The levels with two operands parse their left operand one level down, then combine from the
// left while the token is one of their operators.
bool FormulaEvaluator::parseBinary(std::span<const std::string_view> ops, Level lower, Value& value) {
    if (!(this->*lower)(value)) return false;
    while (isOneOf(tokens_, ops)) {
        const std::string op = tokens_.token();
        Value right;
        if (!nextOperand() || !(this->*lower)(right)) return false;
        // A text divisor that does not begin with a number counts as 0 here.
        if (op == "/" && nearZero(right)) return fail(-2);
        if (!apply(op, value, right)) return false;
    }
    return true;
}

bool FormulaEvaluator::parseLogical(Value& value) {
    return parseBinary(kLogical, &FormulaEvaluator::parseCompare, value);
}
bool FormulaEvaluator::parseCompare(Value& value) {
    return parseBinary(kCompare, &FormulaEvaluator::parseAddSub, value);
}
bool FormulaEvaluator::parseAddSub(Value& value) {
    return parseBinary(kAddSub, &FormulaEvaluator::parseMulDiv, value);
}
bool FormulaEvaluator::parseMulDiv(Value& value) {
    return parseBinary(kMulDiv, &FormulaEvaluator::parsePower, value);
}

// Right to left without recursion, so a long chain cannot exhaust the stack: 2^3^2 is 2^9.
bool FormulaEvaluator::parsePower(Value& value) {
    if (!parseUnary(value)) return false;
    std::vector<Value> operands;
    while (tokens_.IsOperator("^")) {
        Value right;
        if (!nextOperand() || !parseUnary(right)) return false;
        operands.push_back(std::move(right));
    }
    if (operands.empty()) return true;
    Value exponent = std::move(operands.back());
    operands.pop_back();
    while (!operands.empty()) {
        Value& base = operands.back();
        if (nearZero(base) && nearZero(exponent)) return fail(-10);
        if (!apply("^", base, exponent)) return false;
        exponent = std::move(base);
        operands.pop_back();
    }
    if (nearZero(value) && nearZero(exponent)) return fail(-10);
    return apply("^", value, exponent);
}

// At most one prefix, binding tighter than "^": -2^2 is 4.
bool FormulaEvaluator::parseUnary(Value& value) {
    if (!isOneOf(tokens_, kPrefix)) return parsePrimary(value);
    const std::string op = tokens_.token();
    if (!nextOperand() || !parsePrimary(value)) return false;
    const int code = ApplyUnary(op, value);
    return code == 0 || fail(code);
}

bool FormulaEvaluator::parsePrimary(Value& value) {
    if (tokens_.IsOperator("(") || tokens_.IsOperator("[")) {
        if (!next() || !parseLogical(value)) return false;
        // Either closing bracket closes either opening one: (1+2] is 3.
        if (!tokens_.IsOperator(")") && !tokens_.IsOperator("]")) return fail(-1);
        return next();
    }
    switch (tokens_.type()) {
        case TokenType::Operator:
            return fail(-8);
        case TokenType::Number:
        case TokenType::Text:
            value = {tokens_.token(), static_cast<int>(tokens_.type())};
            break;
        case TokenType::Word:
            if (tokens_.AtEnd()) return true;
            if (!parseWord(value)) return false;
            break;
        case TokenType::Call:
            if (!owner_.CallBuiltin(tokens_.token(), value.text, value.type)) return false;
            break;
        case TokenType::None:
            return true;
    }
    return next();
}

// "#name" is a variable of the formula context; any other word is a text: abc is "abc".
bool FormulaEvaluator::parseWord(Value& value) {
    const std::string& word = tokens_.token();
    if (word.front() != '#') {
        value = {word, kText};
        return true;
    }
    if (!std::all_of(word.begin() + 1, word.end(), IsNameChar)) return fail(-4);
    return owner_.GetVariable(word, value.text, value.type);
}

}  // namespace calc
