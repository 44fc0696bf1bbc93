#pragma once
// Numbers as the user sees and types them. A number text is an optional leading "-", digits and at
// most one "."; no blanks, "+" or exponents. Numbers are written and read with "." whatever the locale.
#include <string>
#include <string_view>

// Every occurrence of `search` replaced, left to right, without overlaps; the replacement is never
// searched again. An empty search text leaves the text as it is.
std::string StrReplace(std::string_view text, std::string_view search, std::string_view replacement);

// The number in `width` columns (0: as wide as needed) with between `minDecimals` and `maxDecimals`
// decimals and thousands commas when they fit. Zero (after rounding) is all blanks, a number that
// does not fit is "*" over the whole width.
std::string FormatNumber(double x, int width, int minDecimals, int maxDecimals);
// FormatNumber without thousands commas and without padding: the form cells and formulas keep.
std::string PlainNumber(double x, int minDecimals, int maxDecimals);
// Whether the text is what PlainNumber(TextToDouble(text), 0, maxDecimals) writes, so writing the
// number again would change nothing. False when that cannot be told from the text alone.
bool IsPlainNumberText(std::string_view text, int maxDecimals);
std::string FormatInt(int n, int width, int minDecimals, int maxDecimals);

// Rounded to `decimals` places, halves away from zero even when the double lies just below the half
// (2.675 gives 2.68); a negative count returns x unchanged.
double RoundTo(double x, int decimals);

// The value of a number text; 0.0 for any other text (12abc) and for "", "-" and ".".
double TextToDouble(std::string_view text);

// TRUE for a number text whose integer digits (without leading zeros) and decimals (without trailing
// zeros) are within the limits; a limit of 0 or less means no limit. "", "." and "-" count as number
// texts, being on their way to one.
bool IsNumberText(std::string_view text, int maxIntegerDigits, int maxDecimals);

// The integer part of a number text (12.5 gives 12); 0 for any other text or one out of range.
int TextToInt(std::string_view text);
long TextToLong(std::string_view text);

// 1 above 1e-7, -1 below -1e-7, else 0.
int SignOf(double x);
int AbsInt(int n);
double AbsDouble(double x);
