#pragma once
// The two Chinese ways of writing numbers offered by the formula functions "num" and "money".
#include <string>

// Each decimal digit as its numeral, the minus sign kept: 2007 gives 二○○七.
std::string ChineseNumerals(int n);

// What AmountInCapitals gives for an amount of 10^16 or more (or one that is not a number): the
// units stop at 仟万亿, and dropping the leading digits would spell a different amount.
inline constexpr const char* kAmountTooLargeForCapitals = "金额过大，无法大写";

// An amount of money in capital characters, rounded to the fen: 1005 gives 壹仟零伍元整, -5 负伍元整;
// an amount that rounds to 0 gives the empty text.
std::string AmountInCapitals(double amount);

// The capital digit of one digit with the unit of its place (-2 fen, -1 jiao, 0 yuan, 1 拾, ...,
// 4 万, 8 亿, 12 万 of 万亿, up to 15); empty for a zero digit off the places 0, 4, 8 and 12, and for
// a place outside -2 to 15.
std::string CapitalDigitWithUnit(int digit, int place);
