#pragma once
// Pieces shared by the ledger fetch functions; not for other modules.
#include <string>
#include <string_view>

#include "forms/acc_calc.h"

namespace ledger_fetch {

// The expression calculator's codes these functions set themselves.
constexpr int kBadNumber = -3;          // an index outside its range
constexpr int kTooFewArguments = -11;   // an account pattern with no part
constexpr int kTooManyArguments = -12;  // an account pattern with more than five parts

// One call of a fetch function: the calculator, the flag digits split off the name and the
// condition on bz they give (empty, or " And (bz='1' Or ...)").
struct FetchCall {
    CCaculateChild& calc;
    std::string digits;
    std::string flagCondition;
};

// The n-th argument text (from 0), as written; empty when there is none.
std::string Argument(std::string_view arguments, int n);
// The argument, or the fallback (a variable such as "#y") when it is blank.
std::string ArgumentOr(std::string_view arguments, int n, std::string_view fallback);
// Evaluates a ledger-file argument (blank: "#z") and selects its database.
bool SelectLedgerFile(CCaculateChild& calc, std::string_view argument);
// Evaluates a formula in a fresh calculator; its error becomes the calculator's on failure.
bool EvaluateFormula(CCaculateChild& calc, const std::string& formula, std::string& value);
// A sum as a formula number: at most six decimals, no thousands commas.
std::string SumText(double x);
// Runs a one-value statement; an engine error becomes the calculator's message (code 0).
bool ReadDouble(CCaculateChild& calc, const std::string& sql, double& value);

// The condition of an account pattern: one part for KNO (P0), or up to five parts separated by
// "\" for KNO, KNO0, KNO1, DW and JC (PM). Each part's condition is followed by " And ". `plainCode`
// is the pattern when it is one account code written out (digits and "-"), else empty.
bool BuildAccountCondition(CCaculateChild& calc, std::string_view pattern, std::string& condition,
                           bool& projectTable, std::string* plainCode = nullptr);

// Balances and movements (y, f and n names) and the split balances (t names); `name` is normalised.
bool FetchAccountSum(FetchCall& call, const std::string& name, bool amounts, std::string_view arguments,
                     std::string& value);
bool FetchSplitBalance(FetchCall& call, const std::string& name, bool amounts, std::string_view arguments,
                       std::string& value);
// "tl": the amount moved from the credit pattern to the debit pattern.
bool FetchTransferAmount(FetchCall& call, std::string_view arguments, std::string& value);

}  // namespace ledger_fetch
