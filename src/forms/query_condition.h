#pragma once
// Pieces of the query conditions of the fetch functions that need no calculator: fetch function
// names, month texts and Like patterns. The conditions themselves are built by the accounting
// calculator (CCaculateChild::AddPatternCondition and BuildCondition), which may have to evaluate
// the user's text first.
#include <string>
#include <string_view>

// Splits trailing flag digits off a fetch function name: "yjm12" becomes "yjm" with digits "12",
// "yjm" keeps its name with no digits. False, both left alone, when anything but digits follows
// the first digit ("yjm1a"); the name is then no fetch function.
bool SplitFlagDigits(std::string& name, std::string& digits);

// Normalises a balance function name whose letters may come in any order: the results are fj, fd,
// nj, nd, and y or t followed by j or d and then c or m ("Yc" gives yjc, "dy" gives ydm). Answers 1
// for a name written in lower case (amounts, column MY), 0 for one with capitals (quantities,
// column NU), -1 for a name that is no balance function (the name is then left alone).
int NormalizeFetchName(std::string& name);

// A month as its two-digit text: 3 gives "03", 12 gives "12".
std::string MonthText(int month);

// A code as a Jet Like pattern: "*" and "?" stay wildcards, "#" and "[" match themselves.
std::string JetPattern(std::string_view code);

// A code as the body of a Like pattern between single quotes: "*" and "?" stay wildcards, "#" and
// "[" match themselves, single quotes are doubled.
std::string LikePatternText(std::string_view code);
