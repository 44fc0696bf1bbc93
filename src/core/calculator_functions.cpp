// Splitting a function call into its name and arguments, and finding the library's handler.
#include <algorithm>
#include <array>

#include "core/calculator.h"
#include "core/calculator_builtins.h"
#include "core/calculator_tokenizer.h"

namespace calc {

namespace {

// Several names may share a handler, which is why the handler is also passed the name it was
// called by.
struct BuiltinEntry {
    std::string_view name;
    Builtin handler;
};

// The array size must match the rows. A new numeric name also needs a row in kNumeric, where
// NumericFunction looks it up again.
constexpr std::array<BuiltinEntry, 32> kLibrary{{
    {"abs", NumericFunction},
    {"absz", NumericFunction},
    {"absf", NumericFunction},
    {"sign", NumericFunction},
    {"sqrt", NumericFunction},
    {"exp", NumericFunction},
    {"ln", NumericFunction},
    {"log", NumericFunction},
    {"sin", NumericFunction},
    {"cos", NumericFunction},
    {"tg", NumericFunction},
    {"ctg", NumericFunction},
    {"arcsin", NumericFunction},
    {"arccos", NumericFunction},
    {"arctg", NumericFunction},
    {"iif", Iif},
    {"caseif", TieredTable},
    {"caseone", TieredTable},
    {"strrepl", StrRepl},
    {"formatcode", FormatCode},
    {"round", Round},
    {"len", LenVal},
    {"val", LenVal},
    {"str", TextCut},
    {"left", TextCut},
    {"right", TextCut},
    {"trim", TextCut},
    {"triml", TextCut},
    {"trimr", TextCut},
    {"date", Today},
    {"money", ChineseWriting},
    {"num", ChineseWriting},
}};

}  // namespace

// A null answer is what makes CallBuiltin turn to the formula context.
Builtin FindBuiltin(std::string_view name) {
    for (const auto& entry : kLibrary)
        if (entry.name == name) return entry.handler;
    return nullptr;
}

}  // namespace calc

bool CCaculate::CallBuiltin(const std::string& call, std::string& value, int& type) {
    // Set before anything can fail, so CallFunction too starts from the empty number.
    type = kNumber;
    value.clear();
    // Without a bracket the whole token is the name and the arguments stay empty.
    const std::size_t bracket = call.find_first_of("([");
    const std::string name = call.substr(0, bracket);
    if (!std::all_of(name.begin(), name.end(), calc::IsNameChar)) return Fail(-4);
    // The arguments end at the last "]", else at the last ")": a "]" inside a text argument of a
    // call written with round brackets therefore cuts the arguments there.
    std::string arguments = bracket == std::string::npos ? std::string() : call.substr(bracket + 1);
    // Searching from the back spares inner calls: round(abs(#a),2) leaves abs(#a),2 as the
    // arguments. With no closing bracket they run to the end of the token.
    std::size_t close = arguments.rfind(']');
    if (close == std::string::npos) close = arguments.rfind(')');
    if (close != std::string::npos) arguments.erase(close);

    const calc::Builtin handler = calc::FindBuiltin(name);
    // Library names are looked up first, so a subclass cannot replace one through CallFunction.
    if (!handler) return CallFunction(name, arguments, value, type);
    calc::Value out;
    const bool ok = handler(*this, name, arguments, out);
    // Copied out on failure as well, so the caller must check the answer before using the value.
    value = std::move(out.text);
    type = out.type;
    return ok;
}
