/*
 * Turns search conditions into SQL, a caption and result rows. Conditions are kept between
 * searches as a list of texts, which the settings functions convert both ways. CheckBookSearch
 * validates them and counts the matches, and BookSearchSql then composes the real query; both
 * build on FromWhere, so the count and the list select the same lines. Texts typed by the user
 * travel as bound values beside the SQL, in the order of their question marks. ZwRunBookSearch
 * executes the statement, adds account names and closes with a total.
 */
#include "books/marky_search.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "res/books_ids.h"

namespace {

// Amounts closer to each other than this count as equal, and one this close to zero counts as not
// given.
constexpr double kAmountEpsilon = 0.00001;

// A list of any other length is replaced by this one as a whole, so its length has to agree with
// kBookSearchSettingCount, which BookSearchFromSettings tests.
const std::vector<std::string> kDefaults = {"", "", "", "", "", "01", "12", "0", "3"};

// An empty text and one without a readable number both give 0, so a caller that must tell them
// apart has to look at the text itself.
double AmountOf(const std::string& text) {
    return text.empty() ? 0.0 : ReadLeadingDouble(text).value_or(0.0);
}

// "03" gives 3, while an empty or non-numeric text gives 0, which CheckBookSearch then rejects as
// a month.
int MonthOf(const std::string& text) {
    int month = 0;
    return std::sscanf(text.c_str(), "%d", &month) == 1 ? month : 0;
}

// Which amount condition the two amount texts make; the statement and the caption agree on it.
enum class AmountRule { none, range, first, second };

// 100 and 200 make a range, 100 and 100 the single amount 100, and an empty first text with 50 the
// single amount 50. A typed zero counts as a bound, so 0 and 50 is a range, but a zero standing
// alone gives no condition.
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

// Everything after "Select ...": the table, the months, the reviewed mark and the user's conditions,
// whose texts go to `values`.
std::string FromWhere(const BookSearchConditions& c, bool mainLedger, std::vector<std::string>& values) {
    // Months are two-digit texts: a range on TT keeps the ledger's indexes usable, Val(TT) would not.
    char months[96];
    // Months 3 and 12 become TT>='03' And TT<='12'. Only numbers are formatted in here, so the
    // month texts themselves do not reach the SQL.
    std::snprintf(months, sizeof months, " Where TT>='%02d' And TT<='%02d' And MK='4'", MonthOf(c.startMonth),
                  MonthOf(c.endMonth));
    std::string sql = " From " + LedgerTable(mainLedger) + months;
    if (c.side == 1) sql += " And F=1";
    if (c.side == 2) sql += " And F=-1";
    if (!c.summary.empty()) {
        // The summary's value must be pushed before the account's, because its question mark comes
        // first in the statement.
        sql += " And Instr(1,MRY,?,0)>0";
        values.push_back(c.summary);
    }
    if (!c.account.empty()) sql += " And " + code_key::boundSubtreeCondition("KNO", c.account, values);
    switch (AmountRuleOf(c)) {
        case AmountRule::range:
            // The small tolerance keeps both bounds inside the range despite rounding: for 100 to
            // 200, a line of exactly 200.00 is found.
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

// Parameters are numbered from 1, so values[0] goes to parameter 1.
void Bind(platform::Statement& statement, const BookSearchStatement& search) {
    for (std::size_t i = 0; i < search.values.size(); ++i)
        statement.bind(static_cast<int>(i + 1), std::string_view(search.values[i]));
}

long Count(const BookSearchStatement& search, CDaoDatabase* db) {
    platform::Statement count(*db, search.sql);
    Bind(count, search);
    return count.step() ? static_cast<long>(count.int64(0)) : 0;
}

// Blanks inside the text go as well, so "a b" becomes "ab"; full-width spaces stay.
std::string WithoutBlanks(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

// The year is written every time, so settings kept from another year still search under the
// current one.
void EnsureBookSearchSettings(std::vector<std::string>& settings, const std::string& year) {
    if (settings.size() != kDefaults.size()) settings = kDefaults;
    settings[searchYear] = year;
}

// A list of the wrong length gives default conditions. Unknown texts are tolerated: any side but
// "1" or "2" means both, and any order but "0" means by account.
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

// The year is left out here, as EnsureBookSearchSettings is what sets it.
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

// Answers the first problem found, with the control to focus, or an empty message when all is
// well. The ledger count comes last, since it needs amounts and months that have already passed.
// The conditions can change: the summary loses its blanks, and the caller goes on with the
// shortened text.
BookSearchCheck CheckBookSearch(BookSearchConditions& c, bool mainLedger, CDaoDatabase* db) {
    const std::string subjects = mainLedger ? "Subt" : "XM";
    if (!c.account.empty()) {
        std::vector<std::string> values;
        // The code is accepted when it or an account below it exists in the subject table.
        const std::string where = code_key::boundSubtreeCondition("KNO", c.account, values);
        if (Count({"Select Count(*) From " + subjects + " Where " + where, values}, db) <= 0)
            return {"给定的科代码不存在，请重输!", res::kBookFindAccount};
    }
    if (!c.firstAmount.empty() && !IsNumberText(c.firstAmount, 0, 0))
        return {"非法的金额，请重输!", res::kBookFindFirstAmount};
    if (!c.secondAmount.empty() && !IsNumberText(c.secondAmount, 0, 0))
        return {"非法的金额，请重输!", res::kBookFindSecondAmount};
    const double first = AmountOf(c.firstAmount);
    const double second = AmountOf(c.secondAmount);
    // The order is compared only when both amounts are nonzero: 200 and 100 are refused, while a
    // single amount has nothing to be compared with.
    if (std::fabs(first) > kAmountEpsilon && std::fabs(second) > kAmountEpsilon &&
        first - second > kAmountEpsilon)
        return {"后一个金额应不小于前一个金额", res::kBookFindSecondAmount};
    const int start = MonthOf(c.startMonth);
    const int end = MonthOf(c.endMonth);
    if (start < 1 || start > 12) return {"起始月份不合理，请重输!", res::kBookFindStartMonth};
    if (end < 1 || end > 12 || end < start) return {"终止月份不合理，请重输!", res::kBookFindEndMonth};
    // Must happen before the count, so that the count and the later search use the same text.
    c.summary = WithoutBlanks(c.summary);
    if (Count(BookSearchCountSql(c, mainLedger), db) <= 0)
        return {"没有满足条件的记录", res::kBookFindSummary};
    return {};
}

BookSearchStatement BookSearchCountSql(const BookSearchConditions& c, bool mainLedger) {
    BookSearchStatement statement;
    statement.sql = "Select Count(*)" + FromWhere(c, mainLedger, statement.values);
    return statement;
}

// ZwRunBookSearch reads these columns by number, so their order must not change without it. The
// item ledger has one fixed order and ignores byAccount.
BookSearchStatement BookSearchSql(const BookSearchConditions& c, bool mainLedger) {
    std::string order = " Order By T,KNO,RN";
    if (mainLedger) order = c.byAccount ? " Order By KNO,T,CER,RN" : " Order By T,CER,RN";
    BookSearchStatement statement;
    statement.sql = "Select T,CER,KNO,MRY,F,MY" + FromWhere(c, mainLedger, statement.values) + order;
    return statement;
}

// `accountName` is used only when an account is given. A search within March shows just "3 月",
// while March to June adds " 至 6 月". The amount wording follows AmountRuleOf, as the statement
// does, and both sides together add nothing.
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

// Answers an empty text both for an unknown code and for a null name. The table name is put into
// the SQL as it stands, so it has to be a fixed name such as Subt or XM; the code is bound.
std::string ZwGetAccountName(CDaoDatabase* db, const std::string& accountTable, const std::string& code) {
    platform::Statement name(*db, "Select Rtrim(NA) From " + accountTable + " Where KNO=?");
    name.bind(1, std::string_view(code));
    return name.step() && !name.isNull(0) ? name.text(0) : std::string();
}

// Appends to `rows` while reading, so a caller that wants to keep its old rows if the read fails
// passes a fresh list, as CMarkyDoc::RunSearch does. The answer counts ledger lines only: three
// lines found give four rows and the answer 3.
int ZwRunBookSearch(const BookSearchStatement& statement, std::vector<CZwBookFindRow>& rows, CDaoDatabase* db,
                    const std::string& accountTable) {
    platform::Statement lines(*db, statement.sql);
    Bind(lines, statement);
    // A search finds many lines of few accounts: each name is read once.
    std::map<std::string, std::string> names;
    double total = 0;
    int found = 0;
    // The columns as the statement selects them, texts without their trailing blanks.
    const auto text = [&](int column) {
        std::string value = lines.text(column);
        // For a text of blanks only, find_last_not_of gives npos, which plus 1 wraps to 0, so the
        // whole text is erased.
        value.erase(value.find_last_not_of(' ') + 1);
        return value;
    };
    while (lines.step()) {
        CZwBookFindRow row;
        const std::string t = text(0);
        // 20240305 splits into 2024, 03 and 05. The size tests below let a shorter date leave
        // month or day empty, where substr past the end would throw.
        row.m_strYear = t.substr(0, 4);
        row.m_strMonth = t.size() > 4 ? t.substr(4, 2) : "";
        row.m_strDay = t.size() > 6 ? t.substr(6, 2) : "";
        row.m_strVoucher = text(1);
        row.m_strAccount = text(2);
        row.m_strSummary = text(3);
        auto name = names.find(row.m_strAccount);
        if (name == names.end())
            name =
                names.emplace(row.m_strAccount, ZwGetAccountName(db, accountTable, row.m_strAccount)).first;
        row.m_strAccountName = name->second;
        row.m_nDirection = static_cast<int>(lines.int64(4));
        row.m_dAmount = lines.real(5);
        // A debit of 100 and a credit of 30 add up to 70.
        total += row.m_nDirection * row.m_dAmount;
        rows.push_back(std::move(row));
        ++found;
    }
    // A single line is its own total, so the sum row appears from two lines on.
    if (found > 1) {
        CZwBookFindRow sum;
        sum.m_strSummary = "  合      计";
        // The sign of the total moves into the direction and the amount is shown without it: -70
        // becomes 70 on the credit side. A total within the tolerance gets direction 0.
        sum.m_nDirection = total > kAmountEpsilon ? 1 : total < -kAmountEpsilon ? -1 : 0;
        sum.m_dAmount = std::fabs(total);
        rows.push_back(std::move(sum));
    }
    return found;
}
