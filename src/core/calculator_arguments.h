#pragma once
// Splitting the argument text of a function call, shared by the built-in functions, the formula
// contexts and the module types that answer function calls. Argument texts are cut raw: they keep
// their blanks and are evaluated only when a function asks for their value.
#include <string>
#include <string_view>
#include <vector>

// True when nothing is left of the text after removing blanks, line feeds, tabs and carriage
// returns from both ends.
bool IsBlankArgument(std::string_view text);

// Number of arguments: 0 when the whole text is blank, else the top-level commas plus one. A comma
// is top-level outside brackets ("(" "[" against ")" "]") and outside double quotes.
int CountArgs(std::string_view arguments);

struct ArgPosition {
    std::string text;  // the argument, blanks included; empty when there is no such argument
    int start = -1;    // offset of its first character, -1 when there is no such argument
    int end = -1;      // offset of the comma or text end that closes it
};

// The n-th argument (from 0) between the top-level commas.
ArgPosition GetArgPosition(std::string_view arguments, int n);

// Every argument in one pass, for functions that take many: empty when the whole text is blank.
std::vector<std::string_view> SplitArguments(std::string_view arguments);

// The deepest bracket nesting outside double quotes: "abs((1))" is 2.
int BracketDepth(std::string_view text);
