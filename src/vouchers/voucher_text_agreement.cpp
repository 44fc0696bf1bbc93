// The voucher and balance files checked against each other before anything is stored: a file cut
// short, emptied, held twice or with lines repeated is each read whole and well formed, and only the
// other file of the folder tells the damage.
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "core/fixed_text.h"
#include "core/number_text.h"
#include "ledger/interchange_data.h"
#include "vouchers/voucher_text.h"

namespace {

using Cents = long long;
constexpr int kMonths = 12;

struct Sides {
    Cents debit = 0, credit = 0;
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
        for (const auto& [code, account] : chart_.accounts)
            for (int month = 1; month <= kMonths; ++month)
                if (!lines_.contains({code, month}))
                    refuse("中缺少科目“" + code + "”" + twoDigits(month) + "月份的余额行");
        checkOpeningsBalance();
        for (const auto& [code, account] : chart_.accounts)
            checkAccount(code);
    }

  private:
    [[noreturn]] void refuse(const std::string& what) const {
        throw ledger::InterchangeRefusal("数据文件“" + rows_.balanceFile + "”" + what + "，不能导入！");
    }
    [[noreturn]] void refuse(const ImportedBalance& b, const std::string& what) const {
        refuse("第" + std::to_string(b.line) + "行科目“" + b.account + "”" + twoDigits(b.month) + "月份的" +
               what);
    }
    const ImportedBalance& line(const std::string& code, int month) const {
        return *lines_.at({code, month});
    }

    void checkOpeningsBalance() const {
        Cents debit = 0, credit = 0;
        for (const auto& [code, account] : chart_.accounts) {
            if (!account.leaf) continue;
            const Cents opening = line(code, 1).opening;
            (opening > 0 ? debit : credit) += std::llabs(opening);
        }
        if (debit != credit)
            refuse("中明细科目的期初余额借贷不平：借方合计" + amountText(debit) + "，贷方合计" +
                   amountText(credit));
    }

    // Month 1's opening of an account with sub-accounts is what its sub-accounts open with.
    Cents openingOfYear(const std::string& code) const {
        if (chart_.accounts.at(code).leaf) return line(code, 1).opening;
        Cents sum = 0;
        const std::string below = code + "-";
        for (auto it = chart_.accounts.upper_bound(below);
             it != chart_.accounts.end() && it->first.starts_with(below); ++it)
            if (it->second.leaf) sum += line(it->first, 1).opening;
        return sum;
    }

    void checkAccount(const std::string& code) const {
        const auto found = posted_.find(code);
        const std::string vouchers = "与数据文件“" + rows_.voucherFile + "”中已过账凭证的合计";
        Cents opening = openingOfYear(code);
        for (int month = 1; month <= kMonths; ++month) {
            const ImportedBalance& b = line(code, month);
            const Sides posted =
                found == posted_.end() ? Sides{} : found->second[static_cast<std::size_t>(month - 1)];
            if (b.opening != opening)
                refuse(b, "期初余额为" + balanceText(b.opening) + "，与" +
                              (month == 1 ? std::string("明细科目的年初余额") : "上月的期末余额") +
                              balanceText(opening) + "不符");
            if (b.incurredDebit != posted.debit)
                refuse(b, "本期借方发生额为" + amountText(b.incurredDebit) + "，" + vouchers +
                              amountText(posted.debit) + "不符");
            if (b.incurredCredit != posted.credit)
                refuse(b, "本期贷方发生额为" + amountText(b.incurredCredit) + "，" + vouchers +
                              amountText(posted.credit) + "不符");
            const Cents closing = opening + posted.debit - posted.credit;
            if (b.closing != closing)
                refuse(b, "期末余额为" + balanceText(b.closing) + "，按期初余额和本期发生额应为" +
                              balanceText(closing));
            opening = closing;
        }
    }

    const VoucherTextRows& rows_;
    const InterchangeChart& chart_;
    std::map<std::string, MonthSides> posted_;
    std::map<std::pair<std::string, int>, const ImportedBalance*> lines_;
};

}  // namespace

void CheckVoucherTextAgreement(const VoucherTextRows& rows, const InterchangeChart& chart) {
    Agreement(rows, chart).check();
}
