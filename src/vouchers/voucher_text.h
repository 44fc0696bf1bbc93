#pragma once
// The voucher and balance files of the standard interface, in the current folder: "凭证.txt" (every
// voucher line of the year) and "余额.txt" (per account and month the amounts incurred, closing and
// opening balances). Tab-separated fields, GB18030 with CR LF, no heading line. Account codes are
// written without separators, each level zero-padded to its width.
#include <string>
#include <string_view>

#include "core/data_access.h"

inline constexpr const char* kVoucherTextFile = "凭证.txt";
inline constexpr const char* kBalanceTextFile = "余额.txt";

// Nothing is written when the file cannot be created.
void ExportVouchersText(CDaoDatabase* db);
void ExportBalancesText(CDaoDatabase* db);

// Reads the opening balances of month 1 from the file the description's "[余额]" section names,
// replacing the opening rows of each account it lists, in one unit of work. Voucher lines stay.
void ImportBalanceFile(std::string_view description, CDaoDatabase* db);

// Reads the vouchers of the file the description's "[凭证]" section names, in one unit of work: a
// refusal stores nothing. Lines of one month, class and file number make one voucher; the month's
// imported vouchers take the numbers after its existing ones, in the order class, file number.
// Answers "" when done (also when the section or its file is missing), else the message to show.
std::string ImportVoucherFile(std::string_view description, CDaoDatabase* db);
// The same without the unit of work of its own, for a caller that runs it inside its own.
std::string ReadVoucherFile(std::string_view description, CDaoDatabase* db);
