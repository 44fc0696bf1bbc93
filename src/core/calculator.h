#pragma once
// The expression calculator: evaluates one formula text, such as round(#a*1.17,2) or
// iif(#x>0,#x,0), to one value, a text typed as number (4) or as text (5). It knows the operators,
// the literal forms and its library of built-in functions; "#" variables and any other function
// are asked of the formula context through GetVariable and CallFunction, which subclasses override.
//
// A calculator is used by one evaluation at a time. Function arguments are evaluated in helper
// calculators made by CopyContext, so a subclass's context reaches them too.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/calculator_values.h"

class CCaculate {
  public:
    static constexpr int kNumber = calc::kNumber;
    static constexpr int kText = calc::kText;

    CCaculate() = default;
    virtual ~CCaculate() = default;
    CCaculate(const CCaculate&) = delete;
    CCaculate& operator=(const CCaculate&) = delete;

    // Evaluates the formula. The result starts as the empty number, so a formula that yields
    // nothing (empty, or skipped by the selector) succeeds with it. On failure m_nError tells why
    // and the value is not to be used.
    bool Calculate(std::string_view formula, std::string& value, int& type);
    // Calculate for a number: 0 for the empty text; a text result fails with -14.
    bool CalculateNumber(std::string_view formula, double& number);
    // The text of the last brace comment of the last formula (read only when comments are stripped).
    const std::string& GetNote() const { return m_strNote; }

    // The last error: its code, and for a negative code its message and the scan offset where the
    // evaluation stopped, answering true. For code 0 the message is m_strMessage (false); a positive
    // code answers false. Subclasses add the messages of their own codes and fall back on this one.
    virtual bool GetError(int& code, std::string& message, int& position) const;
    // The value of a "#" word (name includes the "#"). The base knows none: -6.
    virtual bool GetVariable(const std::string& name, std::string& value, int& type);
    // A call of a function the library does not know, with its unevaluated argument text.
    // The base knows none: -7.
    virtual bool CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                              int& type);
    // A fresh calculator of this one's own class carrying this one's context (databases, sheets,
    // parameters), in which function arguments and further texts are evaluated. Every subclass
    // with a context overrides it.
    virtual std::unique_ptr<CCaculate> CopyContext() const;
    // Takes over the error state of a helper that failed: its code, and its message and note when
    // they are not empty. Nothing else is copied. (A named operation rather than a virtual
    // operator=, which a subclass's own implicit assignment would hide.)
    virtual void AssignError(const CCaculate& helper);
    // Prepares a formula context before a batch of evaluations; the calculator never calls it itself.
    virtual bool PrepareContext() { return true; }
    // The text of the cell a bare word names (B3) in the sheet the formula stands in, which val reads
    // as a number; nothing where the context has no sheet or the word names no cell, and the word is
    // then its own text.
    virtual std::optional<std::string> CellText(std::string_view /*word*/) const { return std::nullopt; }

    // Evaluates a function-call token "name(arguments)" with the built-in library, or hands it to
    // CallFunction when the name is not the library's.
    bool CallBuiltin(const std::string& call, std::string& value, int& type);

    // Argument helpers for the library and for whoever answers CallFunction.
    // Exactly n arguments, else -11 (fewer) or -12 (more).
    bool CheckArgCount(std::string_view arguments, int n);
    bool CheckArgRange(std::string_view arguments, int low, int high);
    // Evaluates an argument text in a helper calculator; on failure the helper's error becomes ours.
    bool EvaluateArgument(std::string_view text, std::string& value, int& type);
    bool EvaluateArgument(std::string_view text, calc::Value& value) {
        return EvaluateArgument(text, value.text, value.type);
    }
    // An argument that must be a number (a text fails with -14); the empty text reads as 0.
    bool EvaluateNumberArgument(std::string_view text, double& number);
    // Records the error code and answers false, for `return Fail(-11);`.
    bool Fail(int code) {
        m_nError = code;
        return false;
    }

    // The fixed message of one of the calculator's own codes -1 to -15; empty for any other code.
    static std::string_view ErrorText(int code);

    int m_nError = 0;               // 0, the calculator's codes -1 to -15, or a subclass's own codes
    std::string m_strMessage;       // what GetError reports for code 0
    std::string m_strNote;          // see GetNote; emptied by every Calculate
    bool m_bStripComments = false;  // remove comments and read the selector prefix first
    bool m_bSelect = false;         // with m_bStripComments: skip formulas whose prefix is not m_nSelector
    int m_nSelector = 0;
    int m_nPrefix = 0;  // selector prefix of the last formula, 0 when it had none

  protected:
    // Scan offset where the last evaluation stopped, for subclasses reporting their own codes.
    int ErrorPosition() const { return m_nErrorPosition; }

  private:
    // Comments and the selector prefix; false with -13 for an unclosed literal. Clears `formula`
    // when the selector skips it.
    bool prepareFormula(std::string& formula);

    int m_nErrorPosition = 0;
};
