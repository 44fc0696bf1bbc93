#pragma once
// The voucher and balance files of the standard interface, in the current folder: "凭证.txt" (every
// voucher line of the year) and "余额.txt" (per account and month the amounts incurred, closing and
// opening balances). Tab-separated fields, GB18030 with CR LF, no heading line. Account codes are
// written without separators, each level zero-padded to its width.
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"
#include "ledger/zw_voucher_exchange.h"

inline constexpr const char* kVoucherTextFile = "凭证.txt";
inline constexpr const char* kBalanceTextFile = "余额.txt";

// Each file is written whole: platform::FileWriteError, naming the file, when it cannot be (the old
// file kept).
void ExportVouchersText(CDaoDatabase* db);
void ExportBalancesText(CDaoDatabase* db);

// The opening balances of month 1 ("余额.txt") and the vouchers ("凭证.txt") the description names,
// read whole and checked against the chart and calendar being imported.
struct ImportedOpening {
    std::string account;
    int F = 1;
    double MY = 0, NU = 0;
};
struct ImportedLine {
    std::string T, summary, account;
    int F = 1;
    double MY = 0, NU = 0;  // NU: the quantity or foreign amount, positive on either side as stored
};
// One voucher of the file: its month, class and number there, the header values of its first stored
// line, and its lines.
struct ImportedVoucher {
    std::string TT, voucherClass, fileNumber, T;
    long PN = 0;
    bool posted = true;
    int firstLine = 0;  // in the file
    std::vector<ImportedLine> lines;
};
// One line of "余额.txt" as the folder's agreement check reads it: home amounts in cents, balances
// signed (debit positive); the same of the quantities (an account kept with quantities) or foreign
// amounts (one kept in a foreign currency), which other accounts leave 0.
struct ImportedBalance {
    std::string account;  // stored code
    int month = 0;
    int line = 0;  // in the file
    long long incurredDebit = 0, incurredCredit = 0, opening = 0, closing = 0;
    double nuIncurredDebit = 0, nuIncurredCredit = 0, nuOpening = 0, nuClosing = 0;
};
// Which values of a kind the balance file's section describes: another program may describe only the
// columns the import reads (the openings). A debit column is described with its credit column or not at
// all.
struct BalanceValuesDescribed {
    bool incurred = true, opening = true, closing = true;
};
struct BalanceColumnsDescribed {
    BalanceValuesDescribed home, quantity, foreign;
};
struct VoucherTextRows {
    std::string balanceFile, voucherFile;  // the names the description gives; empty without the section
    BalanceColumnsDescribed described;
    std::vector<ImportedOpening> openings;
    std::vector<ImportedVoucher> vouchers;
    std::vector<ImportedBalance> balances;
};

// A folder without the section and file of the balances (vouchers alone) or of the vouchers (openings
// alone) reads nothing of it. Lines of another year, of a period that is no month 1 to 12 (the month
// read from the first two characters of the field: empty, "合计", "13") and without an account (the
// totals another program writes after a month, an account or the file) are passed over anywhere in a
// file, as the format's readers pass over them, and the import's summary says how many (CImportNotes).
// Throws ledger::InterchangeRefusal naming the file and the line: a missing field or file, a section
// describing a debit column without its credit column (or the reverse),
// a damaged file, a period read as a month that holds more than its digits, a code longer than the structure,
// a date that is not a day of its business month, an account missing from the chart or not at its lowest
// level, a number that is none or has more than fourteen integer digits (amounts: two decimals), an unknown
// currency, a voucher whose debits and credits differ (a posted one: an unposted voucher is a draft and comes
// back as one), a draft in a month the description closes, a currency on an account the chart keeps without
// one while the line has foreign amounts. An opening and a voucher line take the quantity (an account kept
// with quantities) or the foreign amount (one kept in a foreign currency) from the columns of that kind.
// Balance lines of months after the first carry no row of the year file; every line is kept for the agreement
// check.
VoucherTextRows ReadVoucherTextFiles(std::string_view description, const InterchangeChart& chart);

// The folder as a whole, before anything is stored. A "余额.txt" holding a line of a month after the
// first is in the full form: every lowest account of the chart has its twelve lines, an account with
// sub-accounts twelve or none (another program may leave out the sums), the amounts incurred agree
// with the posted vouchers of "凭证.txt" (an account's and its sub-accounts'), each opening with the month
// before's closing (month 1: the sub-accounts' openings) and each closing with its opening and the amounts
// incurred, as the export computes them, in the columns the section describes; the same of the quantities
// and foreign amounts of the lowest accounts kept with them. A file of month-1 lines alone (another
// program's, giving what the import takes) is checked in its openings (an account's month-1 opening is its
// sub-accounts') and, beside a voucher file, in the columns of amounts incurred and closings it fills: a
// column written 0 on every line is not compared. The openings need not balance: the program stores such
// openings. Throws ledger::InterchangeRefusal naming the file, the account and the month.
void CheckVoucherTextAgreement(const VoucherTextRows& rows, const InterchangeChart& chart);

// In one unit of work: each opening replaces the opening row of its account. A month's vouchers take
// the numbers after its existing ones ("0001", "0002", ... in a year without any), in the order class,
// file number: the year has no voucher classes, so a number of the file such as "付01" would leave the
// month's numbers broken. Throws ledger::InterchangeRefusal, storing nothing, for a closed month or
// numbers beyond 9999.
void StoreVoucherTextRows(const VoucherTextRows& rows, CDaoDatabase* db);
