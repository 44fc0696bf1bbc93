#include "books/marky_search.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "platform/sql_quote.h"
#include "res/books_ids.h"

namespace {

constexpr double kAmountEpsilon = 0.00001;

const std::vector<std::string> kDefaults = {"", "", "", "", "", "01", "12", "0", "3"};

double AmountOf(const std::string& text) {
    return text.empty() ? 0.0 : ReadLeadingDouble(text).value_or(0.0);
}

int MonthOf(const std::string& text) {
    int month = 0;
    return std::sscanf(text.c_str(), "%d", &month) == 1 ? month : 0;
}

// Which amount condition the two amount texts make; the statement and the caption agree on it.
enum class AmountRule { none, range, first, second };

AmountRule AmountRuleOf(const BookSearchConditions& c) {
    const double first = AmountOf(c.firstAmount);
    const double second = AmountOf(c.secondAmount);
    if (!c.firstAmount.empty() && !c.secondAmount.empty() && std::fabs(first - second) > kAmountEpsilon)
        return AmountRule::range;
    if (std::fabs(first) > kAmountEpsilon) return AmountRule::first;
    if (std::fabs(second) > kAmountEpsilon) return AmountRule::second;
    return AmountRule::none;
}

// An amount in an arithmetic term: bracketed, since "MY--5.00" would start an SQL comment.
std::string Term(double amount) {
    return "(" + FixedText(amount, 2) + ")";
}

std::string LedgerTable(bool mainLedger) {
    return mainLedger ? "P0" : "PX";
}

// Everything after "Select ...": the table, the months, the reviewed mark and the user's conditions.
std::string FromWhere(const BookSearchConditions& c, bool mainLedger) {
    // Months are two-digit texts: a range on TT keeps the ledger's indexes usable, Val(TT) would not.
    char months[96];
    std::snprintf(months, sizeof months, " Where TT>='%02d' And TT<='%02d' And MK='4'", MonthOf(c.startMonth),
                  MonthOf(c.endMonth));
    std::string sql = " From " + LedgerTable(mainLedger) + months;
    if (c.side == 1) sql += " And F=1";
    if (c.side == 2) sql += " And F=-1";
    if (!c.summary.empty()) sql += " And Instr(1,MRY," + platform::sqlQuote(c.summary) + ",0)>0";
    if (!c.account.empty()) sql += " And " + code_key::subtreeCondition("KNO", c.account);
    switch (AmountRuleOf(c)) {
        case AmountRule::range:
            sql += " And MY-" + Term(AmountOf(c.firstAmount)) + ">=-0.000001 And MY-" +
                   Term(AmountOf(c.secondAmount)) + "<=0.000001";
            break;
        case AmountRule::first:
            sql += " And abs(MY-" + Term(AmountOf(c.firstAmount)) + ")<0.00001";
            break;
        case AmountRule::second:
            sql += " And abs(MY-" + Term(AmountOf(c.secondAmount)) + ")<0.00001";
            break;
        case AmountRule::none:
            break;
    }
    return sql;
}

std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

void EnsureBookSearchSettings(std::vector<std::string>& settings, const std::string& year) {
    if (settings.size() != kDefaults.size()) settings = kDefaults;
    settings[searchYear] = year;
}

BookSearchConditions BookSearchFromSettings(const std::vector<std::string>& s) {
    BookSearchConditions c;
    if (s.size() != kBookSearchSettingCount) return c;
    c.summary = s[searchSummary];
    c.account = s[searchAccount];
    c.firstAmount = s[searchFirstAmount];
    c.secondAmount = s[searchSecondAmount];
    c.year = s[searchYear];
    c.startMonth = s[searchStartMonth];
    c.endMonth = s[searchEndMonth];
    c.byAccount = s[searchOrder] != "0";
    c.side = s[searchSide] == "1" ? 1 : s[searchSide] == "2" ? 2 : 3;
    return c;
}

void BookSearchToSettings(const BookSearchConditions& c, std::vector<std::string>& s) {
    if (s.size() != kBookSearchSettingCount) s = kDefaults;
    s[searchSummary] = c.summary;
    s[searchAccount] = c.account;
    s[searchFirstAmount] = c.firstAmount;
    s[searchSecondAmount] = c.secondAmount;
    s[searchStartMonth] = c.startMonth;
    s[searchEndMonth] = c.endMonth;
    s[searchOrder] = c.byAccount ? "1" : "0";
    s[searchSide] = std::to_string(c.side == 1 || c.side == 2 ? c.side : 3);
}

BookSearchCheck CheckBookSearch(BookSearchConditions& c, bool mainLedger, CDaoDatabase* db) {
    const std::string subjects = mainLedger ? "Subt" : "XM";
    if (!c.account.empty() && GetSqlLong(db, "Select Count(*) From " + subjects + " Where " +
                                                 code_key::subtreeCondition("KNO", c.account)) <= 0)
        return {"给定的科代码不存在，请重输!", res::kBookFindAccount};
    if (!c.firstAmount.empty() && !IsNumberText(c.firstAmount, 0, 0))
        return {"非法的金额，请重输!", res::kBookFindFirstAmount};
    if (!c.secondAmount.empty() && !IsNumberText(c.secondAmount, 0, 0))
        return {"非法的金额，请重输!", res::kBookFindSecondAmount};
    const double first = AmountOf(c.firstAmount);
    const double second = AmountOf(c.secondAmount);
    if (std::fabs(first) > kAmountEpsilon && std::fabs(second) > kAmountEpsilon &&
        first - second > kAmountEpsilon)
        return {"后一个金额应不小于前一个金额", res::kBookFindSecondAmount};
    const int start = MonthOf(c.startMonth);
    const int end = MonthOf(c.endMonth);
    if (start < 1 || start > 12) return {"起始月份不合理，请重输!", res::kBookFindStartMonth};
    if (end < 1 || end > 12 || end < start) return {"终止月份不合理，请重输!", res::kBookFindEndMonth};
    c.summary = WithoutBlanks(c.summary);
    if (GetSqlLong(db, BookSearchCountSql(c, mainLedger)) <= 0)
        return {"没有满足条件的记录", res::kBookFindSummary};
    return {};
}

std::string BookSearchCountSql(const BookSearchConditions& c, bool mainLedger) {
    return "Select Count(*)" + FromWhere(c, mainLedger);
}

std::string BookSearchSql(const BookSearchConditions& c, bool mainLedger) {
    std::string order = " Order By T,KNO,RN";
    if (mainLedger) order = c.byAccount ? " Order By KNO,T,CER,RN" : " Order By T,CER,RN";
    return "Select T,CER,KNO,MRY,F,MY" + FromWhere(c, mainLedger) + order;
}

std::string BookSearchCaption(const BookSearchConditions& c, const std::string& accountName) {
    std::string caption;
    if (!c.account.empty()) caption = "账户：" + accountName;
    const int start = MonthOf(c.startMonth);
    const int end = MonthOf(c.endMonth);
    caption += "  " + c.year + " 年 " + std::to_string(start) + " 月";
    if (start != end) caption += " 至 " + std::to_string(end) + " 月";
    switch (AmountRuleOf(c)) {
        case AmountRule::range:
            caption += " 金额在[" + FixedText(AmountOf(c.firstAmount), 2) + " ～ " +
                       FixedText(AmountOf(c.secondAmount), 2) + "]内";
            break;
        case AmountRule::first:
            caption += " 限制金额 = " + FixedText(AmountOf(c.firstAmount), 2);
            break;
        case AmountRule::second:
            caption += " 限制金额 = " + FixedText(AmountOf(c.secondAmount), 2);
            break;
        case AmountRule::none:
            break;
    }
    if (c.side == 1) caption += "(借方)";
    if (c.side == 2) caption += "(贷方)";
    if (!c.summary.empty()) caption += " 摘要包含“" + c.summary + "”";
    return caption;
}

std::string ZwGetAccountName(CDaoDatabase* db, const std::string& accountTable, const std::string& code) {
    return GetSqlText(db, "Select Rtrim(NA) From " + accountTable + " Where KNO=" + platform::sqlQuote(code));
}

int ZwRunBookSearch(const std::string& statement, std::vector<CZwBookFindRow>& rows, CDaoDatabase* db,
                    const std::string& accountTable) {
    KW_Dbset set(1, 1, 4, db);
    set.m_strLongName = {"F"};
    set.m_strDoubleName = {"MY"};
    set.m_strTextName = {"T", "CER", "KNO", "MRY"};
    set.Open(statement);
    // A search finds many lines of few accounts: each name is read once.
    std::map<std::string, std::string> names;
    double total = 0;
    int found = 0;
    for (; !set.IsEOF(); set.MoveNext()) {
        CZwBookFindRow row;
        const std::string& t = set.m_strValue[0];
        row.m_strYear = t.substr(0, 4);
        row.m_strMonth = t.size() > 4 ? t.substr(4, 2) : "";
        row.m_strDay = t.size() > 6 ? t.substr(6, 2) : "";
        row.m_strVoucher = set.m_strValue[1];
        row.m_strAccount = set.m_strValue[2];
        row.m_strSummary = set.m_strValue[3];
        auto name = names.find(row.m_strAccount);
        if (name == names.end())
            name =
                names.emplace(row.m_strAccount, ZwGetAccountName(db, accountTable, row.m_strAccount)).first;
        row.m_strAccountName = name->second;
        row.m_nDirection = set.m_lValue[0];
        row.m_dAmount = set.m_dValue[0];
        total += row.m_nDirection * row.m_dAmount;
        rows.push_back(std::move(row));
        ++found;
    }
    if (found > 1) {
        CZwBookFindRow sum;
        sum.m_strSummary = "  合      计";
        sum.m_nDirection = total > kAmountEpsilon ? 1 : total < -kAmountEpsilon ? -1 : 0;
        sum.m_dAmount = std::fabs(total);
        rows.push_back(std::move(sum));
    }
    return found;
}
