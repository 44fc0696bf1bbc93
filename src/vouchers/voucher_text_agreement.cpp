// The voucher and balance files checked against each other before anything is stored: a file cut
// short, emptied, held twice or with lines repeated is each read whole and well formed, and only the
// other file of the folder tells the damage. A balance file with a line of a month after the first is
// the full form, every lowest account with its twelve lines, so one that lost lines at a line end is
// told; one of month-1 lines alone (another program may write only what the import takes) is checked in
// its openings, the only values the format's readers take from it: the other columns it fills that
// differ from the vouchers are told in the summary, not refused. Only described columns are compared.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <ranges>
#include <set>
#include <utility>

#include "core/fixed_text.h"
#include "core/import_notes.h"
#include "core/number_text.h"
#include "ledger/interchange_data.h"
#include "vouchers/voucher_text.h"

namespace {

using Cents = long long;
constexpr int kMonths = 12;

// Home amounts of the account and its sub-accounts; quantities or foreign amounts of its own lines.
struct Sides {
    Cents debit = 0, credit = 0;
    double nuDebit = 0, nuCredit = 0;
};
using MonthSides = std::array<Sides, kMonths>;

// Calls `visit` with the account and every account above it, top first.
template <typename Visit>
void forEachLevel(const std::string& code, Visit visit) {
    for (std::size_t end = 0; end != std::string::npos;) {
        end = code.find('-', end + 1);
        visit(code.substr(0, end));
    }
}

// Posted voucher lines, summed for their account and each account above it, as the export sums them.
std::map<std::string, MonthSides> postedSums(const std::vector<ImportedVoucher>& vouchers) {
    std::map<std::string, MonthSides> sums;
    for (const ImportedVoucher& v : vouchers) {
        if (!v.posted) continue;
        const auto month = static_cast<std::size_t>(TextToLong(v.TT) - 1);
        for (const ImportedLine& l : v.lines) {
            const Cents amount = std::llround(l.MY * 100);
            forEachLevel(l.account, [&](const std::string& code) {
                Sides& s = sums[code][month];
                (l.F > 0 ? s.debit : s.credit) += amount;
            });
            Sides& own = sums[l.account][month];
            (l.F > 0 ? own.nuDebit : own.nuCredit) += l.NU;
        }
    }
    return sums;
}

std::string amountText(Cents cents) {
    return FixedText(static_cast<double>(cents) / 100, 2);
}

std::string balanceText(Cents cents) {
    if (cents == 0) return "0.00";
    return (cents > 0 ? "借方" : "贷方") + amountText(std::llabs(cents));
}

// A quantity or foreign amount as the file writes it, without the zeros after its last digit.
std::string valueText(double value) {
    std::string text = FixedText(value, 6);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.')) text.pop_back();
    return text == "-0" ? "0" : text;
}

// Quantities and foreign amounts are written with six decimals and summed as doubles on both sides.
bool sameValue(double read, double expected) {
    return std::fabs(read - expected) <= 0.00001 + 1e-12 * std::fabs(expected);
}

// What the user reads for the quantities or foreign amounts of a balance line.
struct ValueNames {
    const char *opening, *debit, *credit, *closing;
};
constexpr ValueNames kQuantityNames{"期初数量", "本期借方数量", "本期贷方数量", "期末数量"};
constexpr ValueNames kForeignNames{"原币期初余额", "原币本期借方发生额", "原币本期贷方发生额",
                                   "原币期末余额"};

std::string twoDigits(int month) {
    return (month < 10 ? "0" : "") + std::to_string(month);
}

class Agreement {
  public:
    Agreement(const VoucherTextRows& rows, const InterchangeChart& chart)
        : rows_(rows), chart_(chart), posted_(postedSums(rows.vouchers)) {
        for (const ImportedBalance& b : rows.balances)
            lines_[{b.account, b.month}] = &b;
    }

    void check() const {
        const bool fullForm =
            std::ranges::any_of(rows_.balances, [](const ImportedBalance& b) { return b.month > 1; });
        if (!fullForm) {
            // Month-1 lines alone: the columns the file fills are compared (a file of zeros there
            // gives the openings and nothing more).
            const Filled filled = filledColumns();
            tellOnly_ = true;
            for (const auto& [code, account] : chart_.accounts) {
                checkAccount(code, 1, filled.home);
                if (account.leaf && isKeptWithValues(account.kind))
                    checkValues(code, account.kind, 1,
                                account.kind == "1" ? filled.quantity : filled.foreign);
            }
            tellDiffering();
            return;
        }
        // Lines lost are told as such, before any sum they leave out.
        for (const auto& [code, account] : chart_.accounts)
            checkEveryMonthIsThere(code, account.leaf);
        for (const auto& [code, account] : chart_.accounts) {
            checkAccount(code, kMonths, rows_.described.home);
            if (account.leaf && isKeptWithValues(account.kind))
                checkValues(code, account.kind, kMonths,
                            account.kind == "1" ? rows_.described.quantity : rows_.described.foreign);
        }
    }

  private:
    [[noreturn]] void refuse(const std::string& what) const {
        throw ledger::InterchangeRefusal("数据文件“" + rows_.balanceFile + "”" + what + "，不能导入！");
    }
    [[noreturn]] void refuse(const ImportedBalance& b, const std::string& what) const {
        refuse("第" + std::to_string(b.line) + "行科目“" + b.account + "”" + twoDigits(b.month) + "月份的" +
               what);
    }
    // A column the format's readers do not read that differs: refused in the full form, told of month-1
    // lines alone (the first one, and how many).
    void differ(const ImportedBalance& b, const std::string& what) const {
        if (!tellOnly_) refuse(b, what);
        if (differing_++ == 0)
            firstDiffering_ = "第" + std::to_string(b.line) + "行科目“" + b.account + "”" +
                              twoDigits(b.month) + "月份的" + what;
    }
    // An account's month whose amounts differ from the vouchers: a voucher the folder lost, maybe.
    void suspect(const ImportedBalance& b) const { suspects_[b.month].insert(b.account); }
    void tellDiffering() const {
        if (differing_ == 0) return;
        CImportNotes::Add(
            "数据文件“" + rows_.balanceFile + "”" + firstDiffering_ + "（共" + std::to_string(differing_) +
            "处不符）：只有1月余额的文件只导入期初余额，发生额和期末余额按凭证计算。" + suspectsText());
    }
    // The months and accounts whose amounts differ from the vouchers, an account above one named left
    // out (its sums differ by the same lines).
    std::string suspectsText() const {
        std::string named;
        for (const auto& [month, accounts] : suspects_) {
            std::string codes;
            for (const std::string& code : accounts) {
                const auto below = accounts.upper_bound(code + "-");
                if (below != accounts.end() && below->starts_with(code + "-")) continue;
                codes += (codes.empty() ? "“" : "、“") + code + "”";
            }
            named += (named.empty() ? "" : "，") + twoDigits(month) + "月份科目" + codes;
        }
        if (named.empty()) return {};
        return "文件夹中可能缺少凭证，请核对" + named + "的凭证。";
    }

    // The file's line of the account and month; nothing when the file leaves it out.
    const ImportedBalance* line(const std::string& code, int month) const {
        const auto found = lines_.find({code, month});
        return found == lines_.end() ? nullptr : found->second;
    }

    Sides postedIn(const std::string& code, int month) const {
        const auto found = posted_.find(code);
        return found == posted_.end() ? Sides{} : found->second[static_cast<std::size_t>(month - 1)];
    }

    // Month 1's opening of an account with sub-accounts is what its sub-accounts open with.
    // A lowest account without a month-1 line opens with nothing, as the import stores it.
    Cents openingOfYear(const std::string& code) const {
        const auto opening = [&](const std::string& leaf) {
            const ImportedBalance* first = line(leaf, 1);
            return first ? first->opening : 0;
        };
        if (chart_.accounts.at(code).leaf) return opening(code);
        Cents sum = 0;
        const std::string below = code + "-";
        for (auto it = chart_.accounts.upper_bound(below);
             it != chart_.accounts.end() && it->first.starts_with(below); ++it)
            if (it->second.leaf) sum += opening(it->first);
        return sum;
    }

    std::string vouchersTotal() const {
        if (rows_.voucherFile.empty()) return "与已过账凭证的合计（文件夹中没有凭证数据）";
        return "与数据文件“" + rows_.voucherFile + "”中已过账凭证的合计";
    }

    // A lowest account has its twelve lines; one with sub-accounts has twelve or none, as another
    // program may leave out the sums the year file computes itself.
    void checkEveryMonthIsThere(const std::string& code, bool leaf) const {
        if (!leaf && std::ranges::none_of(std::views::iota(1, kMonths + 1),
                                          [&](int month) { return line(code, month) != nullptr; }))
            return;
        for (int month = 1; month <= kMonths; ++month)
            if (!line(code, month))
                refuse("中没有科目“" + code + "”" + twoDigits(month) + "月份的余额（文件中有1月以后的余额，" +
                       (leaf ? "每个明细科目应有12个月的余额" : "有上级科目的余额就应有它12个月的余额") +
                       "），文件不完整");
    }

    static bool isKeptWithValues(const std::string& kind) { return kind == "1" || kind == "2"; }

    // Which values a file of month-1 lines alone fills: described, and not 0 on every line.
    struct Filled {
        BalanceValuesDescribed home, quantity, foreign;
    };
    Filled filledColumns() const {
        Filled filled{rows_.described.home, rows_.described.quantity, rows_.described.foreign};
        // Beside no vouchers (a folder of openings alone) there is nothing to compare them with.
        if (rows_.voucherFile.empty()) {
            for (BalanceValuesDescribed* kind : {&filled.home, &filled.quantity, &filled.foreign})
                kind->incurred = kind->closing = false;
            return filled;
        }
        const auto any = [&](auto value) {
            return std::ranges::any_of(rows_.balances, [&](const ImportedBalance& b) { return value(b); });
        };
        filled.home.incurred &=
            any([](const ImportedBalance& b) { return b.incurredDebit || b.incurredCredit; });
        filled.home.closing &= any([](const ImportedBalance& b) { return b.closing != 0; });
        const auto nonzero = [](double v) { return std::fabs(v) >= 1e-7; };
        for (const auto& [kind, values] :
             {std::pair{"1", &filled.quantity}, std::pair{"2", &filled.foreign}}) {
            const auto ofKind = [&](const ImportedBalance& b) {
                return chart_.accounts.at(b.account).kind == kind;
            };
            values->incurred &= any([&](const ImportedBalance& b) {
                return ofKind(b) && (nonzero(b.nuIncurredDebit) || nonzero(b.nuIncurredCredit));
            });
            values->closing &=
                any([&](const ImportedBalance& b) { return ofKind(b) && nonzero(b.nuClosing); });
        }
        return filled;
    }

    void checkOpening(const ImportedBalance& b, Cents opening, const BalanceValuesDescribed& compared) const {
        if (compared.opening && b.opening != opening)
            refuse(b, "期初余额为" + balanceText(b.opening) + "，与" +
                          (b.month == 1 ? std::string("明细科目的年初余额") : "上月的期末余额") +
                          balanceText(opening) + "不符");
    }

    // The account's lines of months 1 to `months` in the columns `compared`; a month without a line
    // (an account with sub-accounts the file leaves out) carries its sums on.
    void checkAccount(const std::string& code, int months, const BalanceValuesDescribed& compared) const {
        const std::string vouchers = vouchersTotal();
        Cents opening = openingOfYear(code);
        for (int month = 1; month <= months; ++month) {
            const Sides posted = postedIn(code, month);
            const Cents closing = opening + posted.debit - posted.credit;
            const Cents monthOpening = std::exchange(opening, closing);
            const ImportedBalance* found = line(code, month);
            if (!found) continue;
            const ImportedBalance& b = *found;
            checkOpening(b, monthOpening, compared);
            if (compared.incurred && (b.incurredDebit != posted.debit || b.incurredCredit != posted.credit))
                suspect(b);
            if (!compared.incurred && compared.closing && b.closing != closing) suspect(b);
            if (compared.incurred && b.incurredDebit != posted.debit)
                differ(b, "本期借方发生额为" + amountText(b.incurredDebit) + "，" + vouchers +
                              amountText(posted.debit) + "不符");
            if (compared.incurred && b.incurredCredit != posted.credit)
                differ(b, "本期贷方发生额为" + amountText(b.incurredCredit) + "，" + vouchers +
                              amountText(posted.credit) + "不符");
            if (compared.closing && b.closing != closing)
                differ(b, "期末余额为" + balanceText(b.closing) + "，按期初余额和本期发生额应为" +
                              balanceText(closing));
        }
    }

    // The quantities (kind "1") or foreign amounts (kind "2") of a lowest account, as its home amounts.
    void checkValues(const std::string& code, const std::string& kind, int months,
                     const BalanceValuesDescribed& compared) const {
        const ValueNames& name = kind == "1" ? kQuantityNames : kForeignNames;
        const std::string vouchers = vouchersTotal();
        const ImportedBalance* first = line(code, 1);
        if (!first) return;
        double opening = first->nuOpening;
        for (int month = 1; month <= months; ++month) {
            const Sides posted = postedIn(code, month);
            const double closing = opening + posted.nuDebit - posted.nuCredit;
            const ImportedBalance& b = *line(code, month);
            if (compared.opening && !sameValue(b.nuOpening, opening))
                refuse(b, std::string(name.opening) + "为" + valueText(b.nuOpening) + "，与上月的" +
                              name.closing + valueText(opening) + "不符");
            if (compared.incurred && (!sameValue(b.nuIncurredDebit, posted.nuDebit) ||
                                      !sameValue(b.nuIncurredCredit, posted.nuCredit)))
                suspect(b);
            if (!compared.incurred && compared.closing && !sameValue(b.nuClosing, closing)) suspect(b);
            if (compared.incurred && !sameValue(b.nuIncurredDebit, posted.nuDebit))
                differ(b, std::string(name.debit) + "为" + valueText(b.nuIncurredDebit) + "，" + vouchers +
                              valueText(posted.nuDebit) + "不符");
            if (compared.incurred && !sameValue(b.nuIncurredCredit, posted.nuCredit))
                differ(b, std::string(name.credit) + "为" + valueText(b.nuIncurredCredit) + "，" + vouchers +
                              valueText(posted.nuCredit) + "不符");
            if (compared.closing && !sameValue(b.nuClosing, closing))
                differ(b, std::string(name.closing) + "为" + valueText(b.nuClosing) +
                              "，按期初余额和本期发生额应为" + valueText(closing));
            opening = closing;
        }
    }

    const VoucherTextRows& rows_;
    const InterchangeChart& chart_;
    std::map<std::string, MonthSides> posted_;
    std::map<std::pair<std::string, int>, const ImportedBalance*> lines_;
    mutable bool tellOnly_ = false;
    mutable long differing_ = 0;
    mutable std::string firstDiffering_;
    mutable std::map<int, std::set<std::string>> suspects_;
};

}  // namespace

void CheckVoucherTextAgreement(const VoucherTextRows& rows, const InterchangeChart& chart) {
    Agreement(rows, chart).check();
}
