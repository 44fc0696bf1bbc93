/*
 * Works out the functions of a formula for one row of a project and unit table. The function prg
 * gives a code from the row's keys; the fetch functions add up groups already read. A group counts
 * when it lies in the row, fits the patterns of the first argument and passes the flag digits, and
 * GroupValue picks its amount. Names that are no fetch function here go on to the base calculator.
 */
#include "projects/ck_calc.h"

#include <algorithm>

#include "core/calculator_arguments.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "forms/query_condition.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr double kMoneyDivisors[] = {1, 1, 100, 1000, 10000, 1000000, 100000000};

// The first argument's parts: subject, first project, second project, unit; each a list of patterns.
using PatternParts = std::array<std::vector<std::string>, 4>;

// Parts are split by backslashes and patterns by semicolons: 1001;1002\21 gives two subject
// patterns and one for the first project. A part left empty sets no limit, and a fifth part
// refuses the argument.
bool SplitPatterns(const std::string& argument, PatternParts& parts) {
    const int count = CountFields(argument, '\\', '"');
    if (count > 4) return false;
    for (int p = 0; p < count; ++p) {
        const std::string part = GetField(argument, p, '\\', '"');
        const int n = CountFields(part, ';', '"');
        for (int i = 0; i < n; ++i) {
            std::string pattern = TrimChars(GetField(part, i, ';', '"'), kBlanks);
            if (!pattern.empty()) parts[static_cast<std::size_t>(p)].push_back(std::move(pattern));
        }
    }
    return true;
}

bool MatchesPatterns(const CkPmGroups& groups, std::size_t i, const PatternParts& parts) {
    constexpr CkPmGroups::Text kColumns[] = {CkPmGroups::kKno, CkPmGroups::kKno0, CkPmGroups::kKno1,
                                             CkPmGroups::kDw};
    for (std::size_t p = 0; p < parts.size(); ++p) {
        if (parts[p].empty()) continue;
        const std::string& text = groups.texts[kColumns[p]][i];
        const auto matches = [&text, p](const std::string& pattern) {
            // A subject pattern takes the code itself and what follows it after a hyphen: 1001
            // takes 1001-02 but not 10012. Project and unit patterns are plain prefixes. One
            // fitting pattern is enough within a part, but each filled part must fit.
            if (p == 0) return MatchWildcard(text, pattern + "-*") || MatchWildcard(text, pattern);
            return text.starts_with(pattern);
        };
        if (std::ranges::none_of(parts[p], matches)) return false;
    }
    return true;
}

// The value of one group for a normalised name (yjc, ydm, fj, nd, ...).
double GroupValue(const CkPmGroups& groups, std::size_t i, const std::string& name, bool quantities,
                  bool year) {
    // Five sums for amounts come first, then five for quantities: the balance, two debit and
    // credit pairs, the second pair used when the year is asked for.
    const std::size_t base = quantities ? 5 : 0;
    const auto s = [&](std::size_t n) { return groups.sums[base + n][i]; };
    const double sign = name[1] == 'd' ? -1.0 : 1.0;
    const std::size_t debit = year ? 3 : 1, credit = debit + 1;
    switch (name[0]) {
        case 'y':
            // The opening balance is worked back from the closing one: 150 with debit 80 and
            // credit 30 gives 100, or -100 for a name with d second. In a two-letter name name[2]
            // reads the string's terminating null.
            return name[2] == 'c' ? (s(0) - s(debit) + s(credit)) * sign : s(0) * sign;
        case 'f':
            return name[1] == 'j' ? s(debit) : s(credit);
        default:
            return (s(debit) - s(credit)) * sign;
    }
}

}  // namespace

void CkPmGroups::Clear() {
    for (auto& column : texts)
        column.clear();
    for (auto& column : sums)
        column.clear();
}

bool CkGroupInRow(const CkPmGroups& groups, std::size_t i, const std::array<int, 3>& elements,
                  const CkRowKeys& keys) {
    for (std::size_t level = 0; level < keys.size(); ++level) {
        const std::string& key = keys[level];
        // A level without an element or with an empty key does not restrict the row. Project keys
        // match as prefixes, so a row for 21 includes 2101, while unit and subject must be equal.
        if (elements[level] < 0 || key.empty()) continue;
        switch (elements[level]) {
            case kCkPlace1:
                if (!groups.texts[CkPmGroups::kKno0][i].starts_with(key)) return false;
                break;
            case kCkPlace2:
                if (!groups.texts[CkPmGroups::kKno1][i].starts_with(key)) return false;
                break;
            case kCkUnit:
                if (groups.texts[CkPmGroups::kDw][i] != key) return false;
                break;
            default:
                if (groups.texts[CkPmGroups::kKno][i] != key) return false;
                break;
        }
    }
    return true;
}

std::string CkFormatAmount(double value, int moneyUnit) {
    const std::size_t unit = static_cast<std::size_t>(std::clamp(moneyUnit, 0, 6));
    // Units 0 and 1 both divide by 1 but differ in decimals: 1234.56 stays so with unit 0, becomes
    // 1235 with unit 1 and 12 with unit 2.
    const int decimals = unit == 0 ? 2 : 0;
    std::string text = FormatNumber(RoundTo(value / kMoneyDivisors[unit], decimals), 0, 0, decimals);
    std::erase(text, ',');
    return text;
}

// A new member that the functions read must be copied here too, or a copy would calculate without
// it.
std::unique_ptr<CCaculate> CCkCaculate::CopyContext() const {
    auto copy = std::make_unique<CCkCaculate>();
    copy->m_pGroups = m_pGroups;
    copy->m_Keys = m_Keys;
    copy->m_pConditions = m_pConditions;
    return copy;
}

bool CCkCaculate::CallFunction(const std::string& name, const std::string& arguments, std::string& value,
                               int& type) {
    if (name == "prg") return RowCode(arguments, value, type);
    return SumOverGroups(name, arguments, value, type);
}

bool CCkCaculate::RowCode(const std::string& arguments, std::string& value, int& type) {
    if (!CheckArgRange(arguments, 0, 1)) return false;
    std::string text;
    int argumentType = 0;
    if (!IsBlankArgument(arguments) && !EvaluateArgument(arguments, text, argumentType)) return false;
    const int n = TextToInt(text);
    if (n < 0 || n > 3) return false;
    // 0 the subject, 1 and 2 the project places, 3 the unit: element (n + 3) mod 4.
    const int element = (n + 3) % 4;
    value.clear();
    // The value stays empty when no level carries the element, and the call still succeeds.
    if (m_pConditions)
        for (std::size_t level = 0; level < m_Keys.size(); ++level)
            if (m_pConditions->elements[level] == element) value = m_Keys[level];
    type = kText;
    return true;
}

bool CCkCaculate::SumOverGroups(std::string name, const std::string& arguments, std::string& value,
                                int& type) {
    // Kept because the base calculator must get the name as written, before flag digits are split
    // off and it is normalised.
    const std::string written = name;
    std::string flags;
    if (!SplitFlagDigits(name, flags)) return false;
    const int lower = NormalizeFetchName(name);
    if (lower < 0 || name.starts_with('t')) return CCaculate::CallFunction(written, arguments, value, type);
    if (!CheckArgRange(arguments, 0, 2)) return false;
    PatternParts parts;
    if (!SplitPatterns(TrimChars(GetArgPosition(arguments, 0).text, kBlanks), parts)) return false;
    const bool year = TrimChars(GetArgPosition(arguments, 1).text, kBlanks) == "1";

    double total = 0;
    // Without groups or conditions the total is 0, not a failure.
    if (m_pGroups && m_pConditions) {
        const CkPmGroups& groups = *m_pGroups;
        for (std::size_t i = 0; i < groups.Size(); ++i) {
            if (!CkGroupInRow(groups, i, m_pConditions->elements, m_Keys)) continue;
            if (!MatchesPatterns(groups, i, parts)) continue;
            const std::string& bz = groups.texts[CkPmGroups::kBz][i];
            // Flags 13 let marks 1 and 3 through and stop 2; a group without a mark passes
            // whatever the flags.
            if (!flags.empty() && !bz.empty() && flags.find(bz) == std::string::npos) continue;
            total += GroupValue(groups, i, name, lower == 0, year);
        }
    }
    type = kNumber;
    value = CkFormatAmount(total, m_pConditions ? m_pConditions->moneyUnit : 1);
    return true;
}
