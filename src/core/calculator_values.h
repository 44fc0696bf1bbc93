#pragma once
// How the expression calculator writes and reads its numbers. Every value is a text typed as
// number or text; numbers travel as their texts and are read back whenever arithmetic needs them.
// Reading and writing are independent of the process locale.
#include <optional>
#include <string>
#include <string_view>

namespace calc {

constexpr int kNumber = 4;
constexpr int kText = 5;

// Values within this distance of each other (or of zero) count as equal.
constexpr double kTolerance = 1e-7;

struct Value {
    std::string text;
    int type = kNumber;
};

// The number at the front of the text, read as C's "%lf" reads decimal input: leading white space,
// a sign, digits with at most one point and an exponent; 0 when nothing can be read.
double ReadNumber(std::string_view text);

// The integer at the front of the text, read as "%d": leading white space, a sign and digits;
// 0 when nothing can be read, clamped to the range of int.
int ReadInt(std::string_view text);

// The calculator's own form of a number: at most six decimals rounded half away from zero, no
// trailing zeros, no thousands commas, the empty text for anything within 1e-7 of zero.
// Nothing for a value that is not finite.
std::optional<std::string> CanonicalNumberText(double x);

// The value as text: a number in its canonical form (a number too large to be finite keeps its text).
std::string TextOf(const Value& value);

// The number with six decimals, trailing zeros kept, as "%lf" writes it.
std::string FixedSixText(double x);

}  // namespace calc
