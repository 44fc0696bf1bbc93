/*
 * Answers a formula function either from the calculator's current report slot or from ledger sums.
 * EvaluateLedgerFunction tries the slot names first, then EvaluateFetch, which splits the flag
 * digits off the name and narrows it down in steps: net names, the named table, then the
 * normalised balance and sum names. The net and entry-type functions read no amounts themselves;
 * they write a longer formula out of simpler fetch functions and have it evaluated, so their parts
 * come back through the same entry. A FetchCall carries the calculator and flag digits along this
 * path.
 */
#include "ledger/ledger_fetch.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "core/calculator_arguments.h"
#include "core/calculator_values.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "forms/query_condition.h"
#include "ledger/entry_type.h"
#include "ledger/ledger_fetch_internal.h"
#include "platform/sql_error.h"

namespace ledger_fetch {
namespace {

// A slot number with two decimals, as "p" and "dp" give it.
std::string SlotNumberText(double x) {
    return PlainNumber(x, 2, 2);
}

// Without an argument the date is one text built by place value: 2007, 3 and 5 give 20070000 + 300
// + 5, "20070305". With an argument it is a single part, returned as a number.
bool SlotDate(CCaculateChild& calc, std::string_view arguments, std::string& value, int& type) {
    const CReportFileSlot& slot = calc.m_CurrentReport;
    if (!calc.CheckArgRange(arguments, 0, 1)) return false;
    if (IsBlankArgument(arguments)) {
        value = std::to_string(slot.m_nYear * 10000 + slot.m_nMonth * 100 + slot.m_nDay);
        type = CCaculate::kText;
        return true;
    }
    double part = 0.0;
    if (!calc.EvaluateNumberArgument(arguments, part)) return false;
    // Compared exactly: 0 is the year, 1 the month, and any other value, 2 as well as 0.5, gives
    // the day.
    value = std::to_string(part == 0 ? slot.m_nYear : part == 1 ? slot.m_nMonth : slot.m_nDay);
    type = CCaculate::kNumber;
    return true;
}

bool SlotNumber(CCaculateChild& calc, std::string_view arguments, double number, std::string& value,
                int& type) {
    // These names take no argument; the caller has already chosen which slot number to pass in.
    if (!calc.CheckArgCount(arguments, 0)) return false;
    value = SlotNumberText(number);
    type = CCaculate::kNumber;
    return true;
}

bool SlotText(CCaculateChild& calc, std::string_view arguments, std::string& value, int& type) {
    const CReportFileSlot& slot = calc.m_CurrentReport;
    if (!calc.CheckArgRange(arguments, 0, 1)) return false;
    type = CCaculate::kText;
    if (IsBlankArgument(arguments)) {
        value = slot.m_strText;
        return true;
    }
    double index = 0.0;
    if (!calc.EvaluateNumberArgument(arguments, index)) return false;
    // The cast drops the fraction, so 1.9 picks text 1 and -0.5 picks text 0.
    const int i = static_cast<int>(index);
    // Indexes count from 0, so with three texts 3 already fails, and with none every index does.
    if (i < 0 || i >= static_cast<int>(slot.m_strTexts.size())) return calc.Fail(kBadNumber);
    value = slot.m_strTexts[static_cast<std::size_t>(i)];
    return true;
}

// The report-slot functions, matched on the whole name; 0 when the name is none of them.
int EvaluateSlotFunction(CCaculateChild& calc, std::string_view name, std::string_view arguments,
                         std::string& value, int& type) {
    const CReportFileSlot& slot = calc.m_CurrentReport;
    bool done = false;
    if (name == "pzt")
        done = SlotDate(calc, arguments, value, type);
    else if (name == "p" || name == "jp" || name == "pj")
        done = SlotNumber(calc, arguments, slot.m_dNumber1, value, type);
    else if (name == "dp" || name == "pd")
        done = SlotNumber(calc, arguments, slot.m_dNumber2, value, type);
    else if (name == "pk")
        done = SlotText(calc, arguments, value, type);
    else
        return 0;
    // A matched name that failed gives -1, not 0, so the search stops here and the calculator's
    // error stands.
    return done ? 1 : -1;
}

// The call "tl<digits>(first,second,period,file)".
std::string TransferTerm(const FetchCall& call, std::string_view first, std::string_view second,
                         std::string_view period, std::string_view file) {
    // The arguments go in as written, not evaluated: a "#y" is resolved only when the finished
    // formula runs. The digits follow the name so that the inner call filters by the same flags.
    return "tl" + call.digits + "(" + std::string(first) + "," + std::string(second) + "," +
           std::string(period) + "," + std::string(file) + ")";
}

// "k", "kj", "jk", "kd", "dk": the net movement of B (debit names) or of A (credit names) without
// the transfers between A and B.
bool NetWithoutTransfers(FetchCall& call, std::string_view name, std::string_view arguments,
                         std::string& value) {
    if (!call.calc.CheckArgRange(arguments, 2, 4)) return false;
    const std::string a = Argument(arguments, 0);
    const std::string b = Argument(arguments, 1);
    const std::string period = ArgumentOr(arguments, 2, "#y");
    const std::string file = ArgumentOr(arguments, 3, "#z");
    // Of the names that reach this point only "kd" and "dk" contain a 'd'.
    const bool credit = name.find('d') != std::string_view::npos;
    const std::string net = credit ? "d" + call.digits + "(" + a : call.digits + "(" + b;
    // For "k1(A,B)" this gives "n1(B,#y,#z)+tl1(A,B,#y,#z)-tl1(B,A,#y,#z)"; "kd1" starts with
    // "nd1(A,#y,#z)" instead. The second term adds back what B passed to A, the third takes off
    // what A passed to B, so the signs are the same for both sides.
    const std::string formula = "n" + net + "," + period + "," + file + ")+" +
                                TransferTerm(call, a, b, period, file) + "-" +
                                TransferTerm(call, b, a, period, file);
    return EvaluateFormula(call.calc, formula, value);
}

// "tll": transfers from B to A minus those from A to B.
bool NetTransfer(FetchCall& call, std::string_view arguments, std::string& value) {
    if (!call.calc.CheckArgRange(arguments, 2, 4)) return false;
    const std::string a = Argument(arguments, 0);
    const std::string b = Argument(arguments, 1);
    const std::string period = ArgumentOr(arguments, 2, "#y");
    const std::string file = ArgumentOr(arguments, 3, "#z");
    // A file that cannot be selected ends the call before any term is evaluated.
    if (!SelectLedgerFile(call.calc, file)) return false;
    return EvaluateFormula(
        call.calc, TransferTerm(call, a, b, period, file) + "-" + TransferTerm(call, b, a, period, file),
        value);
}

// "tp" and "tpp": transfers along the account patterns of entry types, for "tpp" less the reverse.
bool EntryTypeTransfer(FetchCall& call, bool withReverse, std::string_view arguments, std::string& value) {
    CCaculateChild& calc = call.calc;
    if (!calc.CheckArgRange(arguments, 1, 3)) return false;
    const std::string period = ArgumentOr(arguments, 1, "#y");
    const std::string file = ArgumentOr(arguments, 2, "#z");
    std::string codes;
    int codesType = CCaculate::kText;
    // The file must be selected before the loop, because each entry type is loaded from the
    // selected database.
    if (!SelectLedgerFile(calc, file) || !calc.EvaluateArgument(Argument(arguments, 0), codes, codesType))
        return false;
    std::string formula;
    for (int i = 0, n = CountFields(codes, ';', 0); i < n; ++i) {
        const std::string part = GetField(codes, i, ';', 0);
        // Blank fields, as in "1;;2", are passed over instead of being read as a number.
        if (IsBlankArgument(part)) continue;
        std::array<char, 16> code{};
        // Entry types are looked up by a code padded to four digits: " 7" becomes "0007".
        std::snprintf(code.data(), code.size(), "%04d", calc::ReadInt(TrimChars(part, " \t\r\n")));
        CEntryType entry;
        try {
            // A code that does not load adds no term and does not fail the whole sum; only an
            // engine error does.
            if (!entry.Load(code.data(), calc.GetSelectedDatabase())) continue;
        } catch (const platform::SqlError& error) {
            calc.m_strMessage = error.what();
            return calc.Fail(0);
        }
        // Terms are joined by "+"; a skipped code leaves no dangling sign in front of the next.
        if (!formula.empty()) formula += "+";
        // With the reverse, codes "1;2" build tl(D1,C1)-tl(C1,D1)+tl(D2,C2)-tl(C2,D2), each term
        // with its period and file.
        formula += TransferTerm(call, entry.m_strDebit, entry.m_strCredit, period, file);
        if (withReverse)
            formula += "-" + TransferTerm(call, entry.m_strCredit, entry.m_strDebit, period, file);
    }
    return EvaluateFormula(calc, formula, value);
}

using NamedFetch = bool (*)(FetchCall& call, std::string_view arguments, std::string& value);

// The fetch is a plain function pointer, so the lambdas in the table may capture nothing; they
// only fix the withReverse argument.
struct NamedFetchEntry {
    std::string_view name;
    NamedFetch fetch;
};

// The functions that take their meaning from the whole name (after the flag digits).
constexpr std::array<NamedFetchEntry, 4> kNamedFetches{{
    {"tl", FetchTransferAmount},
    {"tll", NetTransfer},
    {"tp", [](FetchCall& call, std::string_view arguments,
              std::string& value) { return EntryTypeTransfer(call, false, arguments, value); }},
    {"tpp", [](FetchCall& call, std::string_view arguments,
               std::string& value) { return EntryTypeTransfer(call, true, arguments, value); }},
}};

// Kept apart from the table because NetWithoutTransfers needs the name itself to tell debit from
// credit, and a NamedFetch is not given it.
constexpr std::array<std::string_view, 5> kNetNames{"k", "kj", "jk", "kd", "dk"};

// Digits "12" become " And (bz='1' Or bz='2')". The parentheses keep the Or from loosening the
// conditions before it; no digits means no restriction on bz.
std::string FlagCondition(std::string_view digits) {
    if (digits.empty()) return {};
    std::string terms;
    for (const char digit : digits) {
        if (!terms.empty()) terms += " Or ";
        terms += "bz='" + std::string(1, digit) + "'";
    }
    return " And (" + terms + ")";
}

// The fetch functions proper: 1, -1, or 0 for a name that is none of them.
int EvaluateFetch(CCaculateChild& calc, std::string name, std::string_view arguments, std::string& value) {
    FetchCall call{calc, {}, {}};
    // The name is a copy because this call and NormalizeFetchName rework it; the comparisons below
    // rely on the digits being gone.
    if (!SplitFlagDigits(name, call.digits)) return 0;
    for (const std::string_view net : kNetNames)
        if (name == net) return NetWithoutTransfers(call, name, arguments, value) ? 1 : -1;
    // The net names above do without this condition, as they hand the digits on inside their
    // formula text.
    call.flagCondition = FlagCondition(call.digits);
    for (const auto& entry : kNamedFetches)
        if (name == entry.name) return entry.fetch(call, arguments, value) ? 1 : -1;
    const int amounts = NormalizeFetchName(name);
    if (amounts < 0) return 0;
    // Any remaining name starting with 't' is taken as a split balance, so "tl", "tll", "tp" and
    // "tpp" have to be matched before this point.
    const bool done = name.front() == 't' ? FetchSplitBalance(call, name, amounts == 1, arguments, value)
                                          : FetchAccountSum(call, name, amounts == 1, arguments, value);
    return done ? 1 : -1;
}

}  // namespace
}  // namespace ledger_fetch

int EvaluateLedgerFunction(CCaculate* calculator, const std::string& name, const std::string& arguments,
                           std::string& result, int& type) {
    auto* calc = dynamic_cast<CCaculateChild*>(calculator);
    // The cast also gives null for a null calculator, which is answered with 0 as well.
    if (!calc) return 0;
    // Slot names are compared with their digits still on, so "p1" is not the slot function "p" and
    // goes on to the fetch names.
    if (const int slot = ledger_fetch::EvaluateSlotFunction(*calc, name, arguments, result, type); slot != 0)
        return slot;
    const int fetched = ledger_fetch::EvaluateFetch(*calc, name, arguments, result);
    // Fetch functions yield only numbers, so the type is set here once for all of them, and left
    // alone when the fetch fails or the name is unknown.
    if (fetched == 1) type = CCaculate::kNumber;
    return fetched;
}
