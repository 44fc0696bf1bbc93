// "tl": amounts moved from the accounts of a credit pattern to those of a debit pattern, found by
// pairing the matching lines of every voucher that touches either side.
#include <cmath>
#include <string_view>

#include "core/data_access.h"
#include "ledger/ledger_fetch_internal.h"
#include "platform/sql_error.h"
#include "platform/sql_quote.h"

namespace ledger_fetch {
namespace {

// The voucher lines of one kind: their sum, and whether there are any.
struct LineKind {
    double sum = 0.0;
    bool present = false;
    void add(double money) {
        sum += money;
        present = true;
    }
};

// The amount one voucher moves from the credit condition's accounts to the debit condition's: with
// matching lines on both sides, the matching debits when the voucher's other lines are debits,
// else the matching credits. False when it has other lines on both sides, which cannot be paired.
bool ZwPairVoucherLines(CCaculateChild& calc, const std::string& debit, const std::string& credit,
                        const std::string& date, const std::string& voucher, double& amount) {
    LineKind matchingDebit, matchingCredit, otherDebit, otherCredit;
    KW_Dbset set(2, 1, 0, calc.GetSelectedDatabase());
    set.m_strLongName = {"Expr1000", "F"};
    set.m_strDoubleName = {"MY"};
    for (set.Open("SELECT iif((" + debit + " And F=1) Or (" + credit +
                  " And F=-1),1,0),F,MY FROM P0 WHERE T=" + platform::sqlQuote(date) +
                  " AND CER=" + platform::sqlQuote(voucher) + " Order By Rn");
         !set.IsEOF(); set.MoveNext()) {
        const double money = set.m_dValue[0];
        if (std::fabs(money) < 0.00001) continue;
        const bool matching = set.m_lValue[0] == 1;
        const bool isDebit = set.m_lValue[1] == 1;
        (matching ? (isDebit ? matchingDebit : matchingCredit) : (isDebit ? otherDebit : otherCredit))
            .add(money);
    }
    amount = 0.0;
    if (!matchingDebit.present || !matchingCredit.present) return true;
    if (otherDebit.present && otherCredit.present) return false;
    amount = otherDebit.present ? matchingDebit.sum : matchingCredit.sum;
    return true;
}

}  // namespace

bool FetchTransferAmount(FetchCall& call, std::string_view arguments, std::string& value) {
    CCaculateChild& calc = call.calc;
    std::string debit;
    std::string credit;
    std::string period;
    if (!calc.CheckArgRange(arguments, 2, 4) ||
        !calc.AddPatternCondition(Argument(arguments, 0), debit, "KNO", "-") ||
        !calc.AddPatternCondition(Argument(arguments, 1), credit, "KNO", "-") ||
        !calc.BuildCondition(ArgumentOr(arguments, 2, "#y"), period, 0, "TT", "CER") ||
        !SelectLedgerFile(calc, Argument(arguments, 3)))
        return false;
    double total = 0.0;
    try {
        KW_Dbset vouchers(0, 0, 2, calc.GetSelectedDatabase());
        vouchers.m_strTextName = {"Expr1000", "Expr1001"};
        for (vouchers.Open("SELECT TRIM(T),TRIM(CER),SUM((ABS(F)+F)*MY)/2,SUM((ABS(F)-F)*MY)/2 FROM P0 WHERE "
                           "MK = '4' AND " +
                           period + " AND ((" + debit + " AND F=1) OR (" + credit + " AND F=-1))" +
                           call.flagCondition + " GROUP BY T,CER");
             !vouchers.IsEOF(); vouchers.MoveNext()) {
            double amount = 0.0;
            if (!ZwPairVoucherLines(calc, debit, credit, vouchers.m_strValue[0], vouchers.m_strValue[1],
                                    amount))
                return calc.Fail(CCaculateChild::kBadEntryGroup);
            total += amount;
        }
    } catch (const platform::SqlError& error) {
        calc.m_strMessage = error.what();
        return calc.Fail(0);
    }
    value = SumText(total);
    return true;
}

}  // namespace ledger_fetch
