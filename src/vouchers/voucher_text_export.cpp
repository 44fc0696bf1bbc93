/*
 * Writes two tab-separated text files from the year's database: the voucher lines, and twelve
 * monthly balance lines for each account. The voucher export streams one joined query straight
 * into its file, one output line per row. The balance export first gathers all sums in memory,
 * then walks each account from month 1 to 12, handing each month's closing values on as the next
 * month's opening. Both fetch the level widths before they format a subject code, and both commit
 * the output file as their last step.
 */
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "core/code_record.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_text.h"
#include "platform/whole_file.h"
#include "shell/interchange_file.h"
#include "vouchers/voucher_text.h"

namespace {

// Numbers in the data file are written with a point whatever the desktop locale writes.
std::string format(const char* pattern, double value) {
    // The pattern is only compared, not interpreted: "%.2f" gives two decimals and anything else
    // six.
    return FixedText(value, std::string_view(pattern) == "%.2f" ? 2 : 6);
}

// Sums of one account, month and side: opening rows and the other (incurred) rows, amounts MY and
// quantities or foreign amounts NU.
struct SideSums {
    // The zero defaults matter: reviewedSums adds into entries that the map creates on first
    // access.
    double openingMy = 0, openingNu = 0, incurredMy = 0, incurredNu = 0;
};
struct MonthSums {
    SideSums debit, credit;
};
using AccountSums = std::array<MonthSums, 12>;

// Every reviewed P0 row counts for its account and for each account above it, from one grouped query.
std::map<std::string, AccountSums> reviewedSums(CDaoDatabase* db) {
    std::map<std::string, AccountSums> sums;
    // An empty or null Cer marks an opening row, so the iif pairs split openings from incurred
    // amounts in a single pass.
    platform::Statement rows(*db,
                             "Select Rtrim(KNO),F,TT,sum(iif(Cer='' Or Cer Is Null,MY,0)),"
                             "sum(iif(Cer='' Or Cer Is Null,NU,0)),sum(iif(Cer='' Or Cer Is Null,0,MY)),"
                             "sum(iif(Cer='' Or Cer Is Null,0,NU)) From P0 Where MK='4' Group By KNO,TT,F");
    while (rows.step()) {
        const long month = TextToLong(rows.text(2));
        // The month becomes an array index below, so anything outside 1 to 12 has to be dropped
        // here.
        if (month < 1 || month > 12) continue;
        const std::string code = rows.text(0);
        // Each pass cuts the code at the next dash: "1001-01-02" adds to "1001", then "1001-01",
        // then, when no dash is left, to the whole code.
        for (std::size_t end = 0; end != std::string::npos;) {
            end = code.find('-', end + 1);
            MonthSums& m = sums[code.substr(0, end)][static_cast<std::size_t>(month - 1)];
            SideSums& side = rows.int64(1) == 1 ? m.debit : m.credit;
            side.openingMy += rows.real(3);
            side.openingNu += rows.real(4);
            side.incurredMy += rows.real(5);
            side.incurredNu += rows.real(6);
        }
    }
    return sums;
}

// The eighteen values of a month: six groups (debit incurred, credit incurred, closing debit, closing
// credit, opening debit, opening credit) of three kinds (foreign amount, home amount, quantity).
constexpr int incurredDebit = 0, incurredCredit = 3, closingDebit = 6, closingCredit = 9, openingDebit = 12,
              openingCredit = 15;
// A value's index is group plus kind: closingCredit + quantity is 9 + 2 = 11.
constexpr int foreignAmount = 0, homeAmount = 1, quantity = 2;
using MonthValues = std::array<double, 18>;

// A negative nuKind means the account keeps neither quantities nor foreign amounts; those slots
// then stay 0.
void takeSide(const SideSums& side, int opening, int incurred, int nuKind, MonthValues& v) {
    v[opening + homeAmount] = side.openingMy;
    v[incurred + homeAmount] = side.incurredMy;
    if (nuKind < 0) return;
    v[opening + nuKind] = side.openingNu;
    v[incurred + nuKind] = side.incurredNu;
}

}  // namespace

void ExportVouchersText(CDaoDatabase* db) {
    platform::CheckedTextFile out(kVoucherTextFile);
    std::vector<int> widths;
    GetSubjectLevelWidths(widths, db);
    // One pass over the year's lines, with their header and the kind of their account.
    platform::Statement rows(
        *db,
        "Select Rtrim(h.TT),Rtrim(h.T),Rtrim(h.CER),Rtrim(l.MRY),Rtrim(l.KNO),l.F,l.MY,l.NU,Rtrim(h.OPP),"
        "Rtrim(h.OPN),h.PN,Rtrim(h.MK),Rtrim(s.FZ),Rtrim(s.FZN) From CerDir h Join P0 l On l.TT=h.TT And "
        "l.CER=h.CER Left Join Subt s On s.KNO=l.KNO Where h.TT Between '01' And '12' Order By "
        "h.TT,h.CER,l.RN");
    while (rows.step()) {
        const int f = static_cast<int>(rows.int64(5));
        const double my = rows.real(6), nu = rows.real(7);
        // Both divisions by nu below depend on this test, so a zero quantity gives a price or rate
        // of 0.
        const bool hasNu = std::fabs(nu) > 1e-7;
        const bool foreign = hasNu && rows.text(12) == "2";
        const bool counted = hasNu && rows.text(12) == "1";
        const std::string opn = rows.text(9);
        // An account of kind "2" with my 700 and nu 100 gets rate 7.000000 and foreign amount
        // 100.000000, while its quantity and price are 0. The amount goes to the debit column when
        // F is positive, otherwise to the credit column.
        out.writeLine(rows.text(0) + "\t" + rows.text(1) + "\t\t" + rows.text(2) + "\t" +
                      InterchangeText(rows.text(3)) + "\t" + JoinSubjectCode(rows.text(4), widths) + "\t" +
                      (foreign ? rows.text(13) : "") + "\t" + format("%f", foreign ? my / nu : 0) + "\t" +
                      format("%f", foreign ? nu : 0) + "\t" + format("%.2f", f > 0 ? my : 0) + "\t" +
                      format("%.2f", f > 0 ? 0 : my) + "\t" + format("%f", counted ? nu : 0) + "\t" +
                      format("%f", counted ? my / nu : 0) + "\t" + rows.text(8) + "\t" + opn + "\t" + opn +
                      "\t" + std::to_string(rows.int64(10)) + "\t" + (rows.text(11) == "4" ? "1" : "0"));
    }
    out.commit();
}

void ExportBalancesText(CDaoDatabase* db) {
    platform::CheckedTextFile out(kBalanceTextFile);
    std::vector<int> widths;
    GetSubjectLevelWidths(widths, db);
    const std::string year = std::to_string(GetSqlLong(db, "Select PY From SysTab"));
    CKwDataArray accounts;
    CZwSubt(CZwSubt::ledgerMode).LoadAll(db, accounts, scopeSubtree, "", "Order By KNO");
    const std::map<std::string, AccountSums> sums = reviewedSums(db);

    for (int i = 0; i < accounts.GetSize(); ++i) {
        const CKwData& account = accounts[i];
        const std::string code = TrimChars(account.GetCode(), " ");
        const std::string fz = TrimChars(account.m_strValue[CZwSubt::sFz], " ");
        const int nuKind = fz == "1" ? quantity : fz == "2" ? foreignAmount : -1;
        const std::string head = "\t" + JoinSubjectCode(code, widths) + "\t" +
                                 (fz == "2" ? TrimChars(account.m_strValue[CZwSubt::sFzn], " ") : "");
        // An account without reviewed rows still gets its twelve lines, all zeros.
        const auto found = sums.find(code);
        MonthValues previous{};
        for (int m = 0; m < 12; ++m) {
            MonthValues v{};
            if (found != sums.end()) {
                const MonthSums& s = found->second[static_cast<std::size_t>(m)];
                takeSide(s.debit, openingDebit, incurredDebit, nuKind, v);
                takeSide(s.credit, openingCredit, incurredCredit, nuKind, v);
            }
            // From month 2 on, the carried closing replaces whatever takeSide put in the opening
            // slots; only month 1 opens from stored rows.
            if (m > 0)
                for (int k = 0; k < 3; ++k) {
                    v[openingDebit + k] = previous[closingDebit + k];
                    v[openingCredit + k] = previous[closingCredit + k];
                }
            for (int k = 0; k < 3; ++k) {
                // The net balance is first put on the debit side: opening credit 100, incurred
                // debit 30 and credit 50 give -120, which the next step turns into closing credit
                // 120.
                v[closingDebit + k] =
                    v[openingDebit + k] - v[openingCredit + k] + v[incurredDebit + k] - v[incurredCredit + k];
                v[closingCredit + k] = 0;
            }
            // The home amount alone picks the side for all three kinds, so a quantity can stay
            // negative. The tolerance keeps rounding residue from switching sides.
            if (v[closingDebit + homeAmount] < -0.0001)
                for (int k = 0; k < 3; ++k) {
                    v[closingCredit + k] = 0.0 - v[closingDebit + k];  // never "-0.000000"
                    v[closingDebit + k] = 0;
                }
            std::string line = year + "\t" + std::to_string(m + 1) + head;
            // The array order is the column order, so changing the group or kind constants
            // rearranges the file.
            for (double value : v)
                line += "\t" + format("%f", value);
            out.writeLine(line);
            // Copied only after the side is settled, so the next month opens on the side where
            // this one closed.
            previous = v;
        }
    }
    out.commit();
}
