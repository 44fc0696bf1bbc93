/*
 * Compares the home balance of foreign-currency accounts with their foreign balance at the month's
 * rate and turns the differences into voucher lines. BuildExchangeLines walks the accounts, while
 * BuildExchangeLine yields one account's line and nets the opposite amount into a shared gain and
 * loss line in the same vector. Amounts stay signed until the end, when they are sorted into debit
 * and credit. The remaining functions recognise carry-over lines already in the ledger by their
 * exact summary text, so the texts written here and those searched for must stay identical.
 */
#include "vouchers/exchange_carry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "core/month_calendar.h"
#include "ledger/account_subject.h"
#include "ledger/currency_store.h"
#include "platform/sql_quote.h"

namespace {

std::string MonthText(const char* format, int month) {
    char text[64];
    std::snprintf(text, sizeof text, format, month);
    return text;
}

// The load covers the account and everything below it, so a result of 1 means the account stands
// alone. Neither an unknown code nor an account with sub-accounts passes.
bool IsLowestAccount(const std::string& code, CDaoDatabase* db) {
    if (code.empty()) return false;
    CZwSubt account(CZwSubt::ledgerMode);
    account.SetCode(code);
    return account.Load(db, scopeSubtree) == 1;
}

constexpr const char* kCarriedOut[] = {"转出%d月份汇兑收益", "转出%d月份汇兑损失"};

// The month of an account line's carry-over summary, 0 for any other summary.
int CarriedOutMonth(std::string_view summary) {
    // "转出3月份汇兑收益" gives 3. The counter lines begin with "转入" and give 0, as does month 13. At most
    // two digits are taken, so a third one stays in the rest and makes the comparison with the two
    // endings fail.
    constexpr std::string_view head = "转出", gain = "月份汇兑收益", loss = "月份汇兑损失";
    if (!summary.starts_with(head)) return 0;
    summary.remove_prefix(head.size());
    int month = 0;
    std::size_t digits = 0;
    while (digits < summary.size() && digits < 2 && summary[digits] >= '0' && summary[digits] <= '9')
        month = month * 10 + (summary[digits++] - '0');
    summary.remove_prefix(digits);
    if (digits == 0 || (summary != gain && summary != loss)) return 0;
    return month >= 1 && month <= 12 ? month : 0;
}

std::string CarriedText(int month, const std::string& voucher, std::string_view tail) {
    return std::to_string(month) + "月份汇兑损益已结转（凭证" + voucher + "），" + std::string(tail);
}

struct CarryVoucher {
    std::string key;  // "03_0002"
    bool reviewed = false;
};

// The vouchers holding the month's carry-over lines, wherever they now stand, in key order.
std::vector<CarryVoucher> CarryVouchers(int month, CDaoDatabase* db) {
    // The account lines sit on the foreign-currency accounts, so the ledger is read by account.
    platform::Statement made(*db,
                             "Select Rtrim(p.TT)||'_'||Rtrim(p.CER),Min(Coalesce(p.MK,'')='4') From SUBT s "
                             "Cross Join P0 p On p.KNO=s.KNO Where Trim(s.FZ)='2' And p.MRY In (?,?) "
                             "Group By p.TT,p.CER Order By p.TT,p.CER");
    // A month can hold gains on some accounts and losses on others, so both texts are searched.
    // Min over the comparison is 1 only if all the carry-over lines found in the voucher carry
    // mark '4'; a single other line makes the voucher unreviewed.
    made.bind(1, MonthText(kCarriedOut[0], month)).bind(2, MonthText(kCarriedOut[1], month));
    std::vector<CarryVoucher> vouchers;
    while (made.step())
        vouchers.push_back({made.text(0), made.int64(1) != 0});
    return vouchers;
}

// A reviewed carry-over counts in the balances the next one starts from, so only an unreviewed one
// would be carried twice.
std::string UnreviewedCarryText(int month, const std::vector<CarryVoucher>& vouchers) {
    for (const CarryVoucher& voucher : vouchers)
        if (!voucher.reviewed) return CarriedText(month, voucher.key, "该凭证复核前不能重复结转！");
    return {};
}

}  // namespace

std::string CarriedExchangeMonthText(int month, CDaoDatabase* db) {
    return UnreviewedCarryText(month, CarryVouchers(month, db));
}

std::set<std::string> ExchangeCarryVouchers(int month, CDaoDatabase* db) {
    std::set<std::string> keys;
    for (CarryVoucher& voucher : CarryVouchers(month, db))
        keys.insert(std::move(voucher.key));
    return keys;
}

std::string CarriedExchangeLinesText(const std::vector<CPzLine>& lines, CDaoDatabase* db,
                                     const ExchangeCarryBasis& madeBeside) {
    // A set, so that a month with many lines is checked against the ledger once.
    std::set<int> months;
    for (const CPzLine& line : lines)
        if (const int month = CarriedOutMonth(line.m_strSummary); month > 0) months.insert(month);
    for (const int month : months) {
        const std::vector<CarryVoucher> vouchers = CarryVouchers(month, db);
        if (std::string carried = UnreviewedCarryText(month, vouchers); !carried.empty()) return carried;
        const auto basis = madeBeside.find(month);
        // Without a basis for the month only the unreviewed test applies. With the basis {03_0002}
        // and 03_0002 and 03_0005 now stored, both reviewed, the save is refused naming 03_0005.
        if (basis == madeBeside.end()) continue;
        for (const CarryVoucher& voucher : vouchers)
            if (!basis->second.contains(voucher.key))
                return CarriedText(month, voucher.key, "不能重复结转！请删去窗口中的结转分录后重新结转。");
    }
    return {};
}

int BuildExchangeLine(const std::string& month, const std::string& account, CPzLine& line,
                      std::vector<CPzLine>& lines, CDaoDatabase* db) {
    line.Clear();
    if (!IsLowestAccount(account, db)) return 0;
    // A code padded with blanks still counts as the account: the range holds the code and its padded
    // forms (no code is longer than 25), so the covering index P04 serves and Trim only sifts its few rows.
    platform::Statement sums(*db,
                             "Select Count(*),Sum(f*My),Sum(f*Nu) From P0 Where KNO>=? And KNO<=? And "
                             "Trim(KNO)=? And +TT<=? And Mk='4'");
    // The sums run over all months up to this one, and months compare as text, so the month needs
    // its leading zero: "3" would sort after "12". Multiplying by f makes debits positive and
    // credits negative.
    sums.bind(1, account).bind(2, account + std::string(25, ' ')).bind(3, account).bind(4, month);
    // An aggregate without grouping answers a row even when nothing matches, so the count has to
    // tell whether there are entries.
    if (!sums.step() || sums.int64(0) == 0) return 0;
    const double home = sums.real(1);
    const double foreign = sums.real(2);
    const int m = std::atoi(month.c_str());
    const std::string date = CKwMonthArray().GetMonthDate(db, m, true);
    const double rate = GetRate(date, account, CZwSubt::ledgerMode, db);
    // With a rate of zero the difference would be the whole home balance with its sign turned, and
    // the account would be written off.
    if (std::fabs(rate) < 1e-6) return 0;
    // With 100 foreign units, a home balance of 700 and a rate of 7.1 the difference is 10, a
    // gain.
    const double diff = rate * foreign - home;
    line.m_dAmount = diff;
    if (std::fabs(diff) < 0.001) return 0;
    line.m_strAccount = account;
    line.m_nDirection = 1;
    line.m_strSummary = MonthText(diff >= 0 ? "转出%d月份汇兑收益" : "转出%d月份汇兑损失", m);

    const std::string fzn =
        GetSqlText(db, "Select Trim(FZN) From Subt Where KNO=" + platform::sqlQuote(account));
    std::string name, gainLoss;
    if (!GetCurrency(fzn, name, gainLoss, db)) return 1;
    auto found = std::find_if(lines.begin(), lines.end(),
                              [&](const CPzLine& l) { return l.m_strAccount == gainLoss; });
    if (found == lines.end()) {
        if (!IsLowestAccount(gainLoss, db)) return 1;
        CPzLine counter;
        counter.m_strAccount = gainLoss;
        counter.m_nDirection = 1;
        lines.push_back(counter);
        // The push may move the vector's storage, so the iterator is taken anew.
        found = lines.end() - 1;
    }
    // The counter line takes the opposite of each difference: 10 and then -4 leave it at -10 and
    // then -6. Its sign can change with each account, so the summary is written again every time.
    found->m_dAmount -= diff;
    if (std::fabs(found->m_dAmount) >= 0.001) {
        found->m_strSummary =
            MonthText(found->m_dAmount < 0 ? "转入%d月份汇兑收益" : "转入%d月份汇兑损失", m);
        return 2;
    }
    // The differences have cancelled out, so no counter line remains; the account's own line is
    // still wanted, hence 1.
    lines.erase(found);
    return 1;
}

int BuildExchangeLines(const std::string& month, std::vector<CPzLine>& lines, CDaoDatabase* db) {
    lines.clear();
    std::vector<std::string> accounts;
    {
        // The codes are read out completely first, so this statement has ended before the queries
        // per account begin.
        platform::Statement st(*db, "Select Trim(KNO) From Subt Where Trim(FZ)='2' Order By KNO");
        while (st.step())
            accounts.push_back(st.text(0));
    }
    for (const std::string& account : accounts) {
        CPzLine line;
        if (BuildExchangeLine(month, account, line, lines, db) != 0) lines.push_back(line);
    }
    std::vector<CPzLine> ordered;
    for (const CPzLine& line : lines)
        if (line.m_dAmount > 0.001) ordered.push_back(line);
    // The loop works on copies because sign and direction are changed: -6 with direction 1 becomes
    // 6 with direction -1. Within each group the lines keep their order.
    for (CPzLine line : lines) {
        if (line.m_dAmount > 0.001) continue;
        line.m_nDirection = -1;
        line.m_dAmount = -line.m_dAmount;
        ordered.push_back(line);
    }
    lines = std::move(ordered);
    return static_cast<int>(lines.size());
}
