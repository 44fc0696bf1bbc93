#pragma once
// Small text helpers the text routines and the calculator build on. Text is UTF-8; separators,
// quotes and wildcards are single-byte characters, and sets are sets of whole characters, so a
// Chinese character is always handled as one unit.
#include <string>
#include <string_view>

#include "core/color_ref.h"

// How TrimAndTestEmpty changes the text it tests.
enum TrimMode {
    kTrimNone = 0,
    kTrimLeading = 1,   // remove leading white space
    kTrimTrailing = 2,  // remove trailing white space
    kTrimAllBlanks = 3  // remove every blank " " anywhere
};

// TRUE when nothing but white space is in the text; the text is changed as the mode says.
bool TrimAndTestEmpty(std::string& text, int mode);

// 1 plus the separators outside quotes (each quote toggles; quote 0: every separator counts).
int CountFields(std::string_view text, char separator, char quote);

// Field `n` (from 0) of a separated text; quotes stay in the field. Empty when there is no such field.
std::string GetField(std::string_view text, int n, char separator, char quote);

std::string TrimChars(std::string_view text, std::string_view set);
// ASCII letters to upper case; every other byte (Chinese text among them) as it is.
std::string ToUpperAscii(std::string text);
std::string RemoveChars(std::string_view text, std::string_view set);
// TRUE when every character of the text is in the set (TRUE for the empty text).
bool AllCharsInSet(std::string_view text, std::string_view set);
// TRUE when every character is a decimal digit (TRUE for the empty text).
bool IsAllDigits(std::string_view text);
// The text before the last occurrence of the character; empty when it does not occur.
std::string LeftOfLastChar(std::string_view text, char c);

// Spreadsheet columns: A is 0, Z 25, AA 26. The empty text gives -1, a negative index "".
int ColumnLettersToIndex(std::string_view letters);
std::string ColumnIndexToLetters(int index);

// The partner of one of the sixteen standard colours, the window-text colour for any other;
// the colour itself when `keep` is set.
ColorRef GetContrastColor(ColorRef colour, bool keep);

// Steps the number at the end of the text up or down by one, keeping its width (A09 -> A10).
// FALSE, text unchanged, when there are no trailing digits or the step would need another digit.
bool StepTrailingNumber(std::string& text, bool up);

// Wildcard match as the system's searches use it: `one` takes one character, `many` any run; text
// left over after a `many` is not checked (10015 matches *01).
bool MatchWildcard(std::string_view text, std::string_view pattern, char one = '?', char many = '*');

inline int MinInt(int a, int b) {
    return a < b ? a : b;
}
inline int MaxInt(int a, int b) {
    return a > b ? a : b;
}
inline int SignInt(int n) {
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}
