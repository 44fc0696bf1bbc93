// One grouped statement per table; every result row is then added to the listed codes it begins with,
// found by looking up its prefixes rather than by scanning the list, so the work grows with the
// distinct codes posted, never with the lines.
#include "projects/ck_pm_balance_query.h"

#include <cmath>
#include <unordered_map>

#include "core/code_key.h"
#include "core/number_text.h"
#include "platform/database.h"

namespace {

constexpr const char* kGroupColumns[] = {"KNO0", "KNO1", "DW"};

// Period sums count entries from the start date (opening rows have no voucher number); the balances
// take every row up to the end date.
std::string BalanceStatement(const std::string& condition, const char* column) {
    const std::string period = " And T>=?1 And CER<>'',";
    return std::string("Select Sum(iif(F>0") + period + "MY,0)),Sum(iif(F>0" + period + "NU,0)),Sum(iif(F<0" +
           period + "MY,0)),Sum(iif(F<0" + period + "NU,0)),Sum(F*MY),Sum(F*NU)," + column + " From PM " +
           condition + " And T<=?2 Group By " + column;
}

template <class Drop>
void DropWhere(std::vector<std::string>& codes, std::vector<std::string>& names, BalanceSums& sums,
               Drop drop) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (drop(i)) continue;
        if (kept != i) {
            codes[kept] = std::move(codes[i]);
            names[kept] = std::move(names[i]);
            for (auto& sum : sums)
                sum[kept] = sum[i];
        }
        ++kept;
    }
    codes.resize(kept);
    names.resize(kept);
    for (auto& sum : sums)
        sum.resize(kept);
}

}  // namespace

const char* PmGroupColumnName(int groupColumn) {
    return kGroupColumns[groupColumn >= pmGroupFirst && groupColumn <= pmGroupUnit ? groupColumn : 0];
}

std::string PmSelectionCondition(const PmSelection& selection, std::vector<std::string>& values,
                                 int firstIndex) {
    const std::size_t before = values.size();
    const auto parameter = [&](std::string value) {
        values.push_back(std::move(value));
        return "?" + std::to_string(firstIndex + static_cast<int>(values.size() - before) - 1);
    };
    std::string where = "Where JC='0' And KNO=" + parameter(selection.account);
    // A code prefix is a range, compared on the entries of PM4 the account's range reads: no pattern
    // match per row. The "+" keeps the planner on PM4 (the codes' own indexes would look a row up
    // for each entry, and small files' statistics favour them).
    const auto startsWith = [&](const char* column, const std::string& prefix) {
        if (prefix.empty()) return;
        std::vector<std::string> bounds;
        const std::string condition =
            code_key::boundPrefixCondition("+" + std::string(column), prefix, bounds);
        where += " And ";
        std::size_t next = 0;
        for (const char c : condition)
            where += c == '?' ? parameter(std::move(bounds[next++])) : std::string(1, c);
    };
    startsWith("KNO0", selection.projects[0]);
    startsWith("KNO1", selection.projects[1]);
    startsWith("DW", selection.unit);
    if (!selection.includeUnreviewed) where += " And Mk='4'";
    return where;
}

int QueryPmBalances(const PmBalanceQuery& query, CDaoDatabase* db, int& quantitiesShown,
                    std::vector<std::string>& codes, std::vector<std::string>& names, BalanceSums& sums) {
    names.resize(codes.size());
    for (auto& sum : sums)
        sum.assign(codes.size(), 0.0);
    std::unordered_map<std::string, std::vector<std::size_t>> byCode;
    for (std::size_t i = 0; i < codes.size(); ++i)
        byCode[codes[i]].push_back(i);

    // ?1 and ?2 are the dates; the selection's values follow them.
    std::vector<std::string> values;
    const std::string condition = PmSelectionCondition(query.selection, values, 3);
    platform::Statement rows(*db, BalanceStatement(condition, PmGroupColumnName(query.groupColumn)));
    rows.bind(1, query.startDate).bind(2, query.endDate);
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.bind(static_cast<int>(i) + 3, values[i]);

    const bool subCodeQuantities = quantitiesShown != 0 && query.groupColumn != query.quantityProject;
    bool exactRow = false;
    std::string value;
    while (rows.step()) {
        rows.textInto(6, value);
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        for (std::size_t length = 1; length <= value.size(); ++length) {
            const auto found = byCode.find(value.substr(0, length));
            if (found == byCode.end()) continue;
            const bool exact = length == value.size();
            exactRow = exactRow || exact;
            for (const std::size_t i : found->second)
                for (std::size_t j = 0; j < sums.size(); ++j) {
                    const bool quantity = j % 2 == 1;
                    if (quantity && !exact && !subCodeQuantities) continue;
                    sums[j][i] = RoundTo(sums[j][i], quantity ? 4 : 2) + rows.real(static_cast<int>(j));
                }
        }
    }

    if (query.dropZeroBalances)
        DropWhere(codes, names, sums, [&](std::size_t i) {
            return std::fabs(sums[sumBalance][i]) + std::fabs(sums[sumBalanceQty][i]) <= 0.00001;
        });
    if (query.dropZeroMovements)
        DropWhere(codes, names, sums, [&](std::size_t i) {
            return std::fabs(sums[sumDebit][i]) + std::fabs(sums[sumDebitQty][i]) +
                       std::fabs(sums[sumCredit][i]) + std::fabs(sums[sumCreditQty][i]) <=
                   0.00001;
        });
    if (query.groupColumn != pmGroupUnit)
        for (std::string& code : codes)
            if (!code.empty()) code.erase(0, 1);
    quantitiesShown =
        quantitiesShown != 0 && (query.groupColumn != query.quantityProject || exactRow) ? 1 : 0;
    return static_cast<int>(codes.size());
}
