// Text functions of the calculator's library: strrepl, formatcode, len, val, str, left, right and
// the trims. Lengths, positions and counts are in GBK bytes (a Chinese character counts two), but
// a character is never cut in half.
#include <algorithm>
#include <optional>
#include <string>

#include "core/calculator.h"
#include "core/calculator_arguments.h"
#include "core/calculator_builtins.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "platform/gbk.h"

namespace calc {

namespace {

constexpr std::string_view kWhiteSpace = " \n\t\r";
// Widest text formatcode pads to: a code or a number column, never megabytes.
constexpr long long kMaxFormatWidth = 65536;

std::string trimmed(std::string_view name, const std::string& text) {
    const bool left = name != "trimr";
    const bool right = name != "triml";
    std::size_t begin = left ? text.find_first_not_of(kWhiteSpace) : 0;
    if (begin == std::string::npos) return {};
    std::size_t end = right ? text.find_last_not_of(kWhiteSpace) + 1 : text.size();
    return text.substr(begin, end - begin);
}

// A further argument of str, left and right: a number read as an integer, negative counted as 0.
bool countArgument(CCaculate& calc, std::string_view args, int n, int& count) {
    Value value;
    if (!calc.EvaluateArgument(GetArgPosition(args, n).text, value)) return false;
    if (value.type != kNumber) return calc.Fail(-14);
    count = std::max(ReadInt(value.text), 0);
    return true;
}

}  // namespace

bool StrRepl(CCaculate& calc, std::string_view, std::string_view args, Value& out) {
    if (!calc.CheckArgCount(args, 3)) return false;
    if (IsBlankArgument(GetArgPosition(args, 1).text)) return calc.Fail(-11);
    Value text, search, replacement;
    if (!calc.EvaluateArgument(GetArgPosition(args, 0).text, text) ||
        !calc.EvaluateArgument(GetArgPosition(args, 1).text, search) ||
        !calc.EvaluateArgument(GetArgPosition(args, 2).text, replacement))
        return false;
    // A search text that evaluates to nothing ("") replaces nothing.
    out = {search.text.empty() ? text.text : StrReplace(text.text, search.text, replacement.text), kText};
    return true;
}

// Pads a text on the left with a fill byte ("0" by default) to a width: formatcode(12,5) is 00012.
bool FormatCode(CCaculate& calc, std::string_view, std::string_view args, Value& out) {
    if (!calc.CheckArgRange(args, 2, 3)) return false;
    const int count = CountArgs(args);
    if (IsBlankArgument(GetArgPosition(args, 1).text)) return calc.Fail(-11);
    if (count == 3 && IsBlankArgument(GetArgPosition(args, 2).text)) return calc.Fail(-11);
    Value text, width, fill{"0", kText};
    if (!calc.EvaluateArgument(GetArgPosition(args, 0).text, text) ||
        !calc.EvaluateArgument(GetArgPosition(args, 1).text, width) ||
        (count == 3 && !calc.EvaluateArgument(GetArgPosition(args, 2).text, fill)))
        return false;
    // Each refusal carries a code, so the owner has a message to show.
    if (width.type != kNumber || platform::gbkLength(fill.text) != 1) return calc.Fail(-14);
    const std::string& body = text.text;
    const long long wanted = TextToLong(width.text);
    if (wanted > kMaxFormatWidth) return calc.Fail(-3);
    const long long pad = wanted - platform::gbkLength(body);
    if (pad < 0) return calc.Fail(-3);
    std::string result;
    result.reserve(static_cast<std::size_t>(pad) * fill.text.size() + body.size());
    for (long long i = 0; i < pad; ++i)
        result += fill.text;
    out = {result + body, kText};
    return true;
}

// len counts the bytes of the text (of a number, of its canonical form: len(123.50) is 5);
// val reads the number at the front of the text. val of a cell (val(B3) in a report) reads the
// figure the cell holds, thousands separators and all.
bool LenVal(CCaculate& calc, std::string_view name, std::string_view args, Value& out) {
    if (!calc.CheckArgCount(args, 1)) return false;
    Value value;
    std::optional<std::string> cell;
    if (name == "val") cell = calc.CellText(TrimChars(args, kWhiteSpace));
    if (cell) {
        std::erase(*cell, ',');
        value = {std::move(*cell), kText};
    } else if (!calc.EvaluateArgument(args, value)) {
        return false;
    }
    std::string text = value.text;
    if (value.type == kNumber || name == "val") {
        auto canonical = CanonicalNumberText(ReadNumber(value.text));
        if (!canonical) return calc.Fail(-15);
        text = *canonical;
    }
    out = {name == "len" ? std::to_string(platform::gbkLength(text)) : text, kNumber};
    return true;
}

bool TextCut(CCaculate& calc, std::string_view name, std::string_view args, Value& out) {
    const bool trim = name.starts_with("trim");
    const int most = trim ? 1 : (name == "str" ? 3 : 2);
    if (!calc.CheckArgRange(args, 1, most)) return false;
    Value value;
    if (!calc.EvaluateArgument(GetArgPosition(args, 0).text, value)) return false;
    std::string text = TextOf(value);
    const int count = CountArgs(args);
    int first = 0, second = -1;
    if (count >= 2 && !countArgument(calc, args, 1, first)) return false;
    if (count == 3 && !countArgument(calc, args, 2, second)) return false;
    if (trim) {
        text = trimmed(name, text);
    } else if (count >= 2) {
        // The first byte kept is first + 1, which does not fit an int for the largest counts.
        if (name == "str")
            text = first >= platform::gbkLength(text) ? std::string()
                                                      : platform::gbkMid(text, first + 1, second);
        if (name == "left") text = platform::gbkLeft(text, first);
        if (name == "right") text = platform::gbkRight(text, first);
    }
    out = {std::move(text), kText};
    return true;
}

}  // namespace calc
