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

// Nothing is written when the file cannot be created.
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
struct VoucherTextRows {
    std::vector<ImportedOpening> openings;
    std::vector<ImportedVoucher> vouchers;
};

// Throws ledger::InterchangeRefusal naming the file and the line: a missing section, field or file,
// a damaged file, a month outside 1 to 12, a date that is not a day of its business month, an account
// missing from the chart or not at its lowest level, a number that is none or has more than fourteen
// integer digits (amounts: two decimals), an unknown currency, a voucher whose debits and credits
// differ. Balance lines of months after the first carry nothing the year file keeps.
VoucherTextRows ReadVoucherTextFiles(std::string_view description, const InterchangeChart& chart);

// In one unit of work: each opening replaces the opening row of its account. A voucher whose file
// number is in the stored form (four bytes, a class and digits, no separate class) keeps it when the
// month has it free; the others of a month take the numbers after its existing ones, in the order
// class, file number. Throws
// ledger::InterchangeRefusal, storing nothing, for a closed month or numbers beyond 9999.
void StoreVoucherTextRows(const VoucherTextRows& rows, CDaoDatabase* db);
