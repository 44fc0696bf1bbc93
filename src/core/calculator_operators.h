#pragma once
// The operators of the expression calculator on typed values.
#include <string_view>

#include "core/calculator_values.h"

namespace calc {

// Combines left and right into left. A number meeting a text becomes its canonical text first.
// Two numbers give the canonical text of the result (comparisons and logic: "1" or the empty
// text); two texts join with "+" and "-" or compare byte by byte ("1" or "0"). Answers 0, -14 for
// an operator that texts do not have, or -15 for a result that is not a finite number.
int ApplyOperator(std::string_view op, Value& left, const Value& right);

// A prefix "+", "-" or "!" on a number (a text fails with -14).
int ApplyUnary(std::string_view op, Value& operand);

}  // namespace calc
