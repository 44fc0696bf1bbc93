/*
 * Builds the debit and credit lines that depreciate the cards for one month, and finds which
 * months are already done. The text from DepreciationSummary is the mark of a depreciation
 * voucher: the builder puts it on its lines, and the month checks look for it in P0.
 * BuildDepreciationLines turns down a done month first, sums the posted balances once, then passes
 * each card through ComputeDepreciation and rounds and caps the result.
 */
#include "assets/depreciation_lines.h"

#include <cstdio>
#include <set>
#include <unordered_map>

#include "assets/depreciation.h"
#include "core/month_calendar.h"
#include "core/number_text.h"
#include "platform/database.h"

// Stored vouchers are recognised by this exact text, and the pattern in DepreciatedMonths repeats
// it. Changing one without the other would make done months look open.
std::string DepreciationSummary(const std::string& monthText) {
    return "计提" + monthText + "月折旧";
}

namespace {

std::string TwoDigits(int month) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", month);
    return text;
}

// Debit balances of every subject over the posted lines up to the month: one query for all cards.
std::unordered_map<std::string, double> PostedBalances(const std::string& monthText, CDaoDatabase* db) {
    std::unordered_map<std::string, double> balances;
    // TT is compared as text, which follows the calendar only because months have two digits: "09"
    // sorts before "10".
    platform::Statement rows(*db, "Select Rtrim(KNO),Sum(F*MY) From P0 Where MK='4' And TT<=? Group By KNO");
    rows.bind(1, std::string_view(monthText));
    while (rows.step())
        balances[rows.text(0)] += rows.real(1);
    return balances;
}

// The months whose depreciation voucher the year file holds, from one pass over the summaries.
std::set<int> DepreciatedMonths(CDaoDatabase* db) {
    std::set<int> months;
    for (platform::Statement made(*db, "Select Distinct MRY From P0 Where MRY Like '计提??月折旧'");
         made.step();)
        for (int month = 1; month <= 12; ++month)
            if (made.text(0) == DepreciationSummary(TwoDigits(month))) months.insert(month);
    return months;
}

std::string WithCode(const char* format, const std::string& code) {
    char text[256];
    std::snprintf(text, sizeof text, format, code.c_str());
    return text;
}

}  // namespace

// The month's depreciation voucher wherever it now stands: a voucher re-dated into another month keeps
// its summary, and its month stays depreciated.
std::string DepreciatedMonthText(const std::string& monthText, CDaoDatabase* db) {
    const std::string summary = DepreciationSummary(monthText);
    // TT<>? is false, and so sorts first, for the month itself: a voucher still in its month is
    // named ahead of a re-dated one.
    platform::Statement made(*db,
                             "Select Rtrim(TT),Rtrim(CER) From P0 Where MRY=? Order By TT<>?,TT,CER Limit 1");
    made.bind(1, std::string_view(summary)).bind(2, std::string_view(monthText));
    if (!made.step()) return {};
    const std::string month = made.text(0), number = made.text(1);
    if (month == monthText) return "本月已生成固定资产折旧凭证(" + number + ")，不能重复计提！";
    return "本月已生成固定资产折旧凭证(" + number + "，现在" + month + "月)，不能重复计提！";
}

std::string ProposedDepreciationMonth(const std::string& today, CDaoDatabase* db) {
    const std::set<int> done = DepreciatedMonths(db);
    return TwoDigits(ProposedStepMonth(db, today, [&done](int month) { return !done.contains(month); }));
}

std::string BuildDepreciationLines(const std::string& monthText, int year, CDaoDatabase* db,
                                   std::vector<CPzLine>& lines) {
    const std::string summary = DepreciationSummary(monthText);
    if (const std::string made = DepreciatedMonthText(monthText, db); !made.empty()) return made;

    const auto balances = PostedBalances(monthText, db);
    auto balance = [&](const std::string& code) {
        const auto at = balances.find(code);
        return at == balances.end() ? 0.0 : at->second;
    };
    const int month = TextToInt(monthText);
    platform::Statement cards(*db,
                              "Select zy,uy,zt,Rtrim(KNO),Rtrim(K),Rtrim(BT),Rtrim(MO),Rtrim(ZO) From AST");
    while (cards.step()) {
        const double salvage = cards.real(0), life = cards.real(1), periods = cards.real(2);
        const std::string code = cards.text(3), bt = cards.text(5), mo = cards.text(6), zo = cards.text(7);
        const double gross = balance(code);
        const double depreciated = -balance(mo);
        const int boughtYear = TextToInt(bt.substr(0, 4));
        // A BT of four characters or fewer carries no month; the 0 makes January of that year the
        // first month.
        const int boughtMonth = bt.size() > 4 ? TextToInt(bt.substr(4)) : 0;
        // Depreciation starts the month after purchase: BT "202312" gives 2023 + 1 and 0 + 1,
        // January 2024.
        const assets::DepreciationPeriod period{boughtYear + boughtMonth / 12, boughtMonth % 12 + 1, year,
                                                month, periods};
        const assets::Depreciation d =
            assets::ComputeDepreciation(gross, salvage, life, TextToInt(cards.text(4)), period);
        // A refusal ends the run at this card, and lines may by then hold the pairs of earlier
        // cards.
        if (d.refusal != assets::DepreciationRefusal::kNone)
            return WithCode(assets::DepreciationRefusalText(d.refusal), code);
        double amount = RoundTo(d.amount, 2);
        // The total may not exceed gross less salvage. With gross 10000, salvage 500 and 9400
        // depreciated, an amount of 158.33 is cut to 100.
        if (gross - salvage < amount + depreciated) amount = gross - salvage - depreciated;
        // This also drops the negative amount that the cap gives a card already depreciated beyond
        // its limit.
        if (amount < 0.01) continue;
        CPzLine line;
        line.m_strSummary = summary;
        line.m_strAccount = zo;
        line.m_nDirection = 1;
        line.m_dAmount = amount;
        lines.push_back(line);
        // The vector holds its own copy of the debit line, so the same object is turned into the
        // credit; the shared amount keeps the pair balanced.
        line.m_strAccount = mo;
        line.m_nDirection = -1;
        lines.push_back(line);
    }
    return {};
}
