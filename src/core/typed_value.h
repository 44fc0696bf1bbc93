#pragma once
// Value type specifications: the texts with which lists, grids and edit fields check what the user
// types before they take it.
//
//   "NUMBER [low [high]]"      a number text; first limit: most integer digits, second: most
//                              decimals; "-" for no low bound, "+" or nothing for no high bound
//   "TIMESTRING"               a date; first limit: three digits telling whether year, month and day
//                              are present (111 all three, 11 month and day)
//   "CLASSNOSTRING [sep]"      a hierarchical code (separator "-" by default); first limit: most
//                              separators (negative: any number), second: longest text
//   "STRING allowed [forbidden]"  every character in the allowed class and none in the forbidden
//                              one; first limit: longest text
//   "MDBSTRING"                exactly so: "STRING NOT |[]'", any character but | [ ] and '
//
// A class is NOT (any), UPPERCHAR, LOWERCHAR, SPACE, DIGIT, ASCII, CHAR_DIGIT, CHAR, or a literal
// set of single-byte characters; bytes of Chinese characters belong to NOT only. Lengths are GBK
// bytes; for digit counts and lengths a limit of 0 or less means no limit. Any other specification
// accepts everything, and every specification accepts the empty text.
#include <string_view>

// TRUE when `text`, put into `base` at the GBK byte position `position`, is acceptable. Callers
// checking a whole value pass it as `text` with an empty base and position 0.
bool CheckTypedValue(std::string_view text, std::string_view base, int position,
                     std::string_view specification, int firstLimit, int secondLimit);

// 1 when every byte of the text is in the class (also for the empty text), -1 when none is, else 0.
int TextInCharClass(std::string_view classText, std::string_view text);
bool IsCharOfClass(std::string_view classText, char byte);

// TRUE for digits in levels joined by the separator: no empty level, no level after the first
// beginning with 0, and at most `maxSeparators` separators unless it is negative. "" is valid.
bool IsValidClassCode(std::string_view text, int maxSeparators, char separator);
