#pragma once
// The library of built-in functions of the expression calculator, one handler per group of names.
// Each handler gets the calling calculator (for argument helpers and the error code), the name it
// was called by, the raw argument text, and the value to fill; it answers false on failure.
#include <string_view>

#include "core/calculator_values.h"

class CCaculate;

namespace calc {

using Builtin = bool (*)(CCaculate& calc, std::string_view name, std::string_view args, Value& out);

// The handler of a library name (names are case-sensitive), or null for a name the library lacks.
Builtin FindBuiltin(std::string_view name);

// Numeric functions: abs absz absf sign sqrt exp ln log sin cos tg ctg arcsin arccos arctg.
bool NumericFunction(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
// Choice and tables: iif, caseif, caseone.
bool Iif(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
bool TieredTable(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
// Texts: strrepl, formatcode, len, val, str, left, right, trim, triml, trimr.
bool StrRepl(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
bool FormatCode(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
bool LenVal(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
bool TextCut(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
// Numbers, dates and Chinese writing: round, date, money, num.
bool Round(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
bool Today(CCaculate& calc, std::string_view name, std::string_view args, Value& out);
bool ChineseWriting(CCaculate& calc, std::string_view name, std::string_view args, Value& out);

}  // namespace calc
