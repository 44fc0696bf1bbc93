/*
 * Turns account figures, attributes and typed months into display texts without touching a window.
 * OpeningColumnTexts formats one row and adds its amount to totals the caller keeps across the
 * rows of a level; OpeningTotalText then formats those sums. LoadCurrencyNames reads the
 * code-to-name map that AttributeColumnTexts needs, so it runs once before the rows are built.
 * CheckMonthRange stands apart and validates a pair of month texts in place.
 */
#include "ledger/account_subject_rows.h"

#include <cmath>

#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "ledger/account_subject.h"
#include "platform/sql_quote.h"

namespace {

// Between `least` and `most` decimals, no thousands commas.
std::string Decimals(double x, int least, int most) {
    // Rounding to `most` decimals comes first and surplus zeros are cut afterwards: 12.5 with 2
    // and 4 becomes "12.5000", then "12.50".
    std::string text = FixedText(x, most);
    const std::size_t point = text.find('.');
    if (point == std::string::npos) return text;
    while (text.size() > point + 1 + static_cast<std::size_t>(least) && text.back() == '0')
        text.pop_back();
    // With `least` 0 the loop can strip all the decimals, so 3 is left as "3." and loses its point
    // here.
    if (text.back() == '.') text.pop_back();
    return text;
}

// A month text as a number from 1 to 12, or 0.
int MonthOf(const std::string& text) {
    const std::string trimmed = TrimChars(text, " ");
    if (trimmed.empty() || !IsAllDigits(trimmed)) return 0;
    const int month = TextToInt(trimmed);
    return month >= 1 && month <= 12 ? month : 0;
}

std::string TwoDigits(int month) {
    return month < 10 ? "0" + std::to_string(month) : std::to_string(month);
}

}  // namespace

std::vector<std::string> OpeningColumnTexts(const COpeningRow& figures, COpeningTotals& totals) {
    const double nu = figures.dNu;
    const double my = figures.dMy;
    // 0.00005 is half of the fourth decimal: a smaller quantity would round to zero, so the cell
    // stays blank.
    const std::string quantity = std::fabs(nu) < 0.00005 ? std::string() : Decimals(nu, 0, 4);
    // The price needs a nonzero quantity to divide by and a quantity and amount of the same sign.
    // 100 over 3 gives "33.3333"; 50 over -2 gives a blank, not a negative price.
    const std::string price = std::fabs(nu) > 0.00001 && nu * my > 0.00001 ? Decimals(my / nu, 2, 4) : "";
    std::string side = "平";
    // The sign picks the side, and a credit is added to its total as a positive sum. Amounts
    // within 0.000001 of zero count as balanced and reach neither total.
    if (my > 0.000001) {
        side = "借";
        totals.dDebit += my;
    } else if (my < -0.000001) {
        side = "贷";
        totals.dCredit += -my;
    }
    return {quantity, price, side, Decimals(std::fabs(my), 2, 2)};
}

std::string OpeningTotalText(double amount) {
    if (std::fabs(amount) < 0.005) return "0.00";
    return TrimChars(FormatNumber(amount, 0, 2, 2), " ");
}

std::map<std::string, std::string> LoadCurrencyNames(CDaoDatabase* db) {
    std::map<std::string, std::string> names;
    // The code is trimmed on both sides because AttributeColumnTexts looks names up by exact
    // match. If a code occurs twice, the later row wins.
    platform::Statement st(*db, "Select Trim(WNO),RTrim(NA) From Wbt");
    while (st.step())
        names[st.text(0)] = st.text(1);
    return names;
}

std::map<std::string, std::string> LoadAccountNames(CDaoDatabase* db) {
    std::map<std::string, std::string> names;
    platform::Statement st(*db, "Select KNO,RTrim(NA) From Subt");
    while (st.step())
        names[st.text(0)] = st.text(1);
    return names;
}

std::vector<std::string> AttributeColumnTexts(const CKwData& account, bool multiColumnParent,
                                              const std::map<std::string, std::string>& currencyNames) {
    const std::string& fz = account.m_strValue.at(CZwSubt::sFz);
    const std::string& fzn = account.m_strValue.at(CZwSubt::sFzn);
    const std::string& dl = account.m_strValue.at(CZwSubt::sDl);
    std::string auxiliary;
    if (fz == "1") {
        auxiliary = "数量(" + fzn + ")";
    } else if (fz == "2") {
        // An unknown currency code still marks the account as foreign currency, with empty
        // parentheses.
        const auto name = currencyNames.find(fzn);
        auxiliary = "外币(" + (name == currencyNames.end() ? std::string() : name->second) + ")";
    }
    std::vector<std::string> texts = {auxiliary, dl != "0" && !dl.empty() ? "多栏账" : ""};
    // The result has two texts, or four under a multi-column parent, so the caller's columns must
    // follow the same flag.
    if (multiColumnParent) {
        const int width = account.m_lValue.at(CZwSubt::lDlw);
        texts.push_back(account.m_lValue.at(CZwSubt::lDlf) == -1 ? "贷方" : "借方");
        texts.push_back(width == 0 ? std::string() : std::to_string(width) + "个汉字");
    }
    return texts;
}

bool CheckMonthRange(std::string& first, std::string& last, std::string& message, bool& focusLast) {
    const int from = MonthOf(first);
    const int to = MonthOf(last);
    // Once the first month is valid, any remaining fault lies with the last one. The flag is also
    // true on success, so it means something only when the result is false.
    focusLast = from != 0;
    if (from == 0)
        message = "起始月份必须在1～12之内，请重输！";
    else if (to == 0)
        message = "终止月份必须在1～12之内，请重输！";
    else if (to < from)
        message = "终止月份不得小于起始月份，请重输！";
    else
        message.clear();
    // Both texts stay as typed on failure. On success " 3 " and "12" become "03" and "12".
    if (!message.empty()) return false;
    first = TwoDigits(from);
    last = TwoDigits(to);
    return true;
}
