/*
 * Evaluates a formula text to a value with a type and keeps the error code, position and note of
 * the last run. Calculate clears that state, strips comments and the selector prefix if asked to,
 * limits the bracket depth and hands the rest to the evaluator. Arguments of functions come back
 * through EvaluateArgument, which runs them in a second calculator so that the outer run keeps its
 * state. Variables and functions are refused here.
 */
#include "core/calculator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/calculator_arguments.h"
#include "core/calculator_comments.h"
#include "core/calculator_evaluator.h"
#include "core/calculator_tokenizer.h"

namespace {

constexpr std::array<std::pair<int, std::string_view>, 15> kErrorTexts{{
    {-1, "括号出错！"},
    {-2, "除数为零！"},
    {-3, "数字出错！"},
    {-4, "函数名或变量名中有非法字符！"},
    {-5, "函数无右括号！"},
    {-6, "变量名出错！"},
    {-7, "函数名出错！"},
    {-8, "符号出错！"},
    {-9, "运算符号出错！"},
    {-10, "幂运算出错！"},
    {-11, "函数参数数目过少！"},
    {-12, "函数参数数目过多！"},
    {-13, "引号不配对！"},
    {-14, "数据类型不匹配！"},
    {-15, "数学函数的定义域出错！"},
}};

// Brackets and calls are evaluated by recursion, one level per bracket; a formula read from a file
// may nest arbitrarily deep, so deeper ones are refused with -1 long before the stack runs out
// (also in sanitizer builds, whose frames are several times larger).
constexpr int kMaxBracketDepth = 200;

}  // namespace

// An unknown code gives an empty text. The views point to literals, so they stay valid without the
// calculator.
std::string_view CCaculate::ErrorText(int code) {
    for (const auto& [known, text] : kErrorTexts)
        if (known == code) return text;
    return {};
}

// An empty formula, also one emptied by prepareFormula, succeeds with an empty value of type
// number.
bool CCaculate::Calculate(std::string_view formula, std::string& value, int& type) {
    type = kNumber;
    value.clear();
    m_strNote.clear();
    m_nPrefix = 0;
    m_nError = 0;
    m_nErrorPosition = 0;
    std::string text(formula);
    if (text.empty()) return true;
    if (m_bStripComments && !prepareFormula(text)) return false;
    if (text.empty()) return true;
    // Tested after the stripping, so that brackets inside removed comments do not count.
    if (BracketDepth(text) > kMaxBracketDepth) return Fail(-1);

    calc::FormulaEvaluator evaluator(*this, text);
    calc::Value result;
    const bool ok = evaluator.Evaluate(result);
    // The position counts in the text left after stripping, not in the caller's formula.
    if (!ok) m_nErrorPosition = static_cast<int>(evaluator.position());
    value = std::move(result.text);
    type = result.type;
    return ok;
}

// Each step works on the result of the one before and is skipped once one has failed, which ends
// in -13.
bool CCaculate::prepareFormula(std::string& formula) {
    auto stripped = calc::StripLineComments(formula);
    if (stripped) stripped = calc::StripBlockComments(*stripped);
    if (stripped) stripped = calc::StripBraceComments(*stripped, m_strNote);
    if (!stripped) return Fail(-13);
    auto prefix = calc::ReadSelectorPrefix(*stripped);
    m_nPrefix = prefix.number;
    // With selection on and m_nSelector 2, a formula with prefix 1 becomes empty, so Calculate
    // reports success without evaluating it. The prefix is recorded either way.
    formula = (m_bSelect && m_nPrefix != m_nSelector) ? std::string() : std::move(prefix.rest);
    return true;
}

bool CCaculate::CalculateNumber(std::string_view formula, double& number) {
    number = 0.0;
    std::string value;
    int type = kNumber;
    if (!Calculate(formula, value, type)) return false;
    if (type != kNumber) return Fail(-14);
    number = calc::ReadNumber(value);
    return true;
}

// Returns true only for negative codes, and only then sets the position. With code 0 the message
// may still carry m_strMessage although the result is false.
bool CCaculate::GetError(int& code, std::string& message, int& position) const {
    code = m_nError;
    message.clear();
    if (code == 0) {
        message = m_strMessage;
        return false;
    }
    if (code > 0) return false;
    message = ErrorText(code);
    position = m_nErrorPosition;
    return true;
}

bool CCaculate::GetVariable(const std::string&, std::string&, int&) {
    return Fail(-6);
}

bool CCaculate::CallFunction(const std::string&, const std::string&, std::string&, int&) {
    return Fail(-7);
}

// Nothing is handed over, as this class knows no names. A calculator with its own variables has to
// return one that knows them too, or arguments using them fail with -6.
std::unique_ptr<CCaculate> CCaculate::CopyContext() const {
    return std::make_unique<CCaculate>();
}

// Empty texts of the helper do not wipe out the ones already held. The position is not taken,
// since it counts in the argument's text.
void CCaculate::AssignError(const CCaculate& helper) {
    m_nError = helper.m_nError;
    if (!helper.m_strMessage.empty()) m_strMessage = helper.m_strMessage;
    if (!helper.m_strNote.empty()) m_strNote = helper.m_strNote;
}

bool CCaculate::CheckArgCount(std::string_view arguments, int n) {
    return CheckArgRange(arguments, n, n);
}

bool CCaculate::CheckArgRange(std::string_view arguments, int low, int high) {
    const int count = CountArgs(arguments);
    if (count < low) return Fail(-11);
    if (count > high) return Fail(-12);
    return true;
}

bool CCaculate::EvaluateArgument(std::string_view text, std::string& value, int& type) {
    // An argument that is one variable ("#z", "#y") is that variable's value: no calculator to copy
    // the context into for it.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    const std::string_view word =
        first == std::string_view::npos ? text : text.substr(first, last + 1 - first);
    // " #z " is trimmed and read directly; a lone "#" or a blank text goes to the helper.
    if (word.size() >= 2 && word.front() == '#' &&
        std::all_of(word.begin() + 1, word.end(), calc::IsNameChar)) {
        type = kNumber;
        value.clear();
        return GetVariable(std::string(word), value, type);
    }
    auto helper = CopyContext();
    if (helper->Calculate(text, value, type)) return true;
    AssignError(*helper);
    return false;
}

// On failure `number` keeps its old value, unlike in CalculateNumber, which sets it to 0 first.
bool CCaculate::EvaluateNumberArgument(std::string_view text, double& number) {
    calc::Value value;
    if (!EvaluateArgument(text, value)) return false;
    if (value.type != kNumber) return Fail(-14);
    number = calc::ReadNumber(value.text);
    return true;
}
