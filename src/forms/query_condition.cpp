/*
 * Turns the code lists and periods a user writes into SQL conditions, and brings fetch function
 * names to one spelling. AddPatternCondition and BuildCondition split their text at semicolons,
 * pass the pieces through ResolvePart, which takes them literally or evaluates them, and join the
 * results with OR. BuildCondition also sends each piece through ParseMonthRange and MonthText.
 * Both write the caller's condition only after every piece has succeeded, and put it in
 * parentheses so that it can be combined with other conditions.
 */
#include "forms/query_condition.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "core/calculator_values.h"
#include "core/code_key.h"
#include "core/text_basics.h"
#include "forms/acc_calc.h"
#include "platform/sql_quote.h"

namespace {

// Pattern and period texts written only in these characters are taken literally; anything else is
// an expression whose value is the text.
constexpr std::string_view kPatternChars = "0123456789-;*?";
constexpr std::string_view kPeriodChars = "0123456789: \t\r\n";
constexpr std::string_view kBlankChars = " \t\r\n";

bool Contains(std::string_view letters, char c) {
    return letters.find(c) != std::string_view::npos;
}

// Looks for letters in any order, in the first two places for f and n, otherwise in the first
// three for y and t. Missing letters default to j and m: "y" gives yjm, "yd" gives ydm, "cy" gives
// yjc. Three letters must supply both parts themselves, so "yjd" is refused.
std::optional<std::string> NormalizeLowerName(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name == "f" || name == "n") return name + "j";
    if (name.size() >= 2) {
        const std::string_view two = std::string_view(name).substr(0, 2);
        if (Contains(two, 'f') || Contains(two, 'n')) {
            const char kind = Contains(two, 'f') ? 'f' : 'n';
            if (Contains(two, 'j')) return std::string{kind, 'j'};
            if (Contains(two, 'd')) return std::string{kind, 'd'};
            return std::nullopt;
        }
    }
    const std::string_view three = std::string_view(name).substr(0, 3);
    const char lead = Contains(three, 'y') ? 'y' : Contains(three, 't') ? 't' : '\0';
    if (!lead) return std::nullopt;
    if (three.size() == 1) return std::string{lead, 'j', 'm'};
    char side = Contains(three, 'j') ? 'j' : Contains(three, 'd') ? 'd' : '\0';
    char kind = Contains(three, 'c') ? 'c' : Contains(three, 'm') ? 'm' : '\0';
    if (!side && !kind) return std::nullopt;
    if (three.size() == 3 && (!side || !kind)) return std::nullopt;
    if (!side) side = 'j';
    if (!kind) kind = 'm';
    return std::string{lead, side, kind};
}

}  // namespace

bool SplitFlagDigits(std::string& name, std::string& digits) {
    const auto first =
        std::find_if(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
    if (first == name.end()) {
        digits.clear();
        return true;
    }
    const auto position = static_cast<std::size_t>(first - name.begin());
    // The tail is copied and tested before the name is cut, which leaves both arguments unchanged
    // on failure. A text of digits alone succeeds with an empty name.
    std::string tail = name.substr(position);
    if (!IsAllDigits(tail)) return false;
    digits = std::move(tail);
    name.resize(position);
    return true;
}

int NormalizeFetchName(std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Case is judged on the name as written, before it is replaced; one capital anywhere is enough
    // for 0.
    const int amounts = lower == name ? 1 : 0;
    const auto normalized = NormalizeLowerName(lower);
    if (!normalized) return -1;
    name = *normalized;
    return amounts;
}

// The leading zero matters because months are compared as text: '9' would sort after '10', while
// '09' sorts before it.
std::string MonthText(int month) {
    return month >= 0 && month < 10 ? "0" + std::to_string(month) : std::to_string(month);
}

// Brackets make a one-character class, so "1#[2" becomes "1[#][[]2".
std::string JetPattern(std::string_view code) {
    std::string pattern;
    for (const char c : code) {
        if (c == '#' || c == '[')
            pattern += std::string{'[', c, ']'};
        else
            pattern += c;
    }
    return pattern;
}

std::string LikePatternText(std::string_view code) {
    return platform::sqlEscape(JetPattern(code));
}

// The literal set decides what counts as an expression: "5-3" as a pattern stays that text because
// '-' is in the set, while "5+3" is evaluated. A failed evaluation makes the calling builder fail
// too.
bool CCaculateChild::ResolvePart(std::string_view part, std::string_view literalChars, std::string& value) {
    if (AllCharsInSet(part, literalChars)) {
        value = part;
        return true;
    }
    return EvaluateText(part, value);
}

bool CCaculateChild::AddPatternCondition(std::string_view pattern, std::string& condition,
                                         std::string_view field, std::string_view suffix) {
    std::string text;
    // The whole text is resolved before it is split, so one expression may yield a list such as
    // "101;102"; each item is then resolved once more.
    if (!ResolvePart(pattern, kPatternChars, text)) return false;
    const std::string column(field);
    std::string alternatives;
    for (int i = 0, n = CountFields(text, ';', '"'); i < n; ++i) {
        std::string code;
        if (!ResolvePart(GetField(text, i, ';', '"'), kPatternChars, code)) return false;
        if (i > 0) alternatives += " OR ";
        // Plain codes and prefixes become index ranges; only real wildcards go to the Jet matcher.
        const bool wildcards = code.find_first_of("*?") != std::string::npos;
        if (!suffix.empty() && !wildcards) {
            alternatives += code_key::subtreeCondition(column, code, suffix);
            continue;
        }
        // With a suffix the code itself and the codes below it need separate patterns: "10?" with
        // suffix "-" gives '10?' for the first and "10?-*" for the second. Rtrim is needed because
        // the first pattern has no closing star to absorb trailing blanks.
        if (!suffix.empty()) alternatives += "Rtrim(" + column + ") Like '" + LikePatternText(code) + "' Or ";
        alternatives += code_key::likeCondition(column, JetPattern(code) + JetPattern(suffix) + "*");
    }
    condition = "(" + alternatives + ")";
    return true;
}

// Modes 0, 1 and 2 compare with =, < and <=, and only mode 0 accepts lists and ranges. For a month
// field F and no voucher field, "3;5:7" in mode 0 gives (F='03' OR (F>='05' AND F<='07')).
bool CCaculateChild::BuildCondition(std::string_view period, std::string& condition, int mode,
                                    std::string_view monthField, std::string_view voucherField) {
    static constexpr std::array<std::string_view, 3> kComparisons{"='", "<'", "<='"};
    // This test must come first, as mode later indexes kComparisons.
    if (mode < 0 || mode > 2) return Fail(kBadMonth);
    const int parts = CountFields(period, ';', '"');
    if (mode != 0 && parts > 1) return Fail(kListNotAllowed);
    const std::string field(monthField);
    std::string alternatives;
    std::string month;
    for (int i = 0; i < parts; ++i) {
        std::string text;
        int first = 0;
        int last = 0;
        if (!ResolvePart(GetField(period, i, ';', '"'), kPeriodChars, text) ||
            !ParseMonthRange(text, first, last))
            return false;
        if (mode != 0 && first != last) return Fail(kRangeNotAllowed);
        month = MonthText(first);
        if (i > 0) alternatives += " OR ";
        if (first != last)
            alternatives += "(" + field + ">='" + month + "' AND " + field + "<='" + MonthText(last) + "')";
        else
            alternatives += field + std::string(kComparisons[static_cast<std::size_t>(mode)]) + month + "'";
    }
    if (!voucherField.empty()) {
        const std::string voucher(voucherField);
        // Here month is the single month given, since mode 1 has refused lists. Mode 1 adds that
        // month's rows with an empty voucher, mode 0 keeps only rows with a filled one, and mode 2
        // ignores the field. The inner parentheses in mode 0 are needed because AND binds tighter
        // than OR.
        if (mode == 1)
            alternatives += " OR (" + field + "='" + month + "' AND " + voucher + "='')";
        else if (mode == 0)
            alternatives = "(" + alternatives + ") AND " + voucher + "<>''";
    }
    condition = "(" + alternatives + ")";
    return true;
}

// A single month gives first equal to last, and "7:5" is turned round to 5 and 7. Blanks are
// trimmed only at the outer ends, so "3 : 5" fails, as do "3:" and "3:5:7". The outputs are set
// only on success.
bool CCaculateChild::ParseMonthRange(std::string_view text, int& first, int& last) {
    const std::string range = TrimChars(text, kBlankChars);
    std::string from = range;
    std::string to = range;
    if (const std::size_t colon = range.find(':'); colon != std::string::npos) {
        if (colon == 0 || colon + 1 == range.size()) return Fail(kBadMonth);
        from = range.substr(0, colon);
        to = range.substr(colon + 1);
    }
    if (from.empty() || to.empty() || !IsAllDigits(from) || !IsAllDigits(to)) return Fail(kBadMonth);
    first = std::max(0, calc::ReadInt(from));
    last = std::max(0, calc::ReadInt(to));
    if (last < first) std::swap(first, last);
    return true;
}
