#pragma once
// The voucher store: the one door through which vouchers are numbered, written, read and deleted
// (headers in CerDir, lines in P0). Every operation takes the year database, keeps no state and
// speaks to nobody; callers word the messages. Texts reach the SQL quoted.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/entry_type.h"
#include "ledger/pz_line.h"
#include "vouchers/voucher_head.h"

// For callers of the numbering: the month holds the largest number the class's digits allow.
inline constexpr const char* kVoucherNumbersUsedUp = "本月该类凭证号已用完！";

// The code of the operator logged on to the year file; "" without an application.
std::string CurrentOperatorCode();

// The number after the highest of the class in the month; "" when that is the largest the digits
// allow (记99), rather than wrapping round to a number already in use. An unknown or empty class
// means the first class.
std::string NextVoucherNumber(const std::string& voucherClass, const std::string& month, CDaoDatabase* db);
// The lowest unused number of the class in the month, counting from 1; "" when none is left.
std::string FirstFreeVoucherNumber(const std::string& voucherClass, const std::string& month,
                                   CDaoDatabase* db);
// The number of digits a number of the class has: 4 less the class code's GBK length.
int VoucherDigits(const std::string& voucherClass);

// Month closing has reached the month ("01".."12"). Read from the year file every time: called
// inside a unit of work, after the write lock is taken, it sees a closing another program committed
// since the caller's first look.
bool IsMonthClosed(const std::string& month, CDaoDatabase* db);

// Stores the header: 1, or 0 with nothing stored for a month and number already in use, a number
// that begins with no class while classes exist, or one that is not the class followed by as many
// digits as that class allows (four bytes in all). One unit of work: the count that decides
// uniqueness is read before the commit.
int InsertVoucherHead(const CVoucherHead& head, CDaoDatabase* db);
// Appends the lines with the header's date, month, number, state and maker, numbered from 1; lines
// without amount and quantity are left out and take no number.
void InsertVoucherLines(const CVoucherHead& head, const std::vector<CPzLine>& lines, CDaoDatabase* db);

// The head in the first nine columns of a row read as "Select trim(T),trim(TT),trim(CER),trim(OPP),
// trim(OPN),trim(LY),Rtrim(MK),Rtrim(bz),PN ...".
CVoucherHead VoucherHeadOfRow(const platform::Statement& row);
// False, with the head cleared, when the voucher does not exist.
bool LoadVoucherHead(const std::string& month, const std::string& number, CVoucherHead& head,
                     CDaoDatabase* db);
// Appends the voucher's lines in their order (the array is not emptied); answers how many.
int LoadVoucherLines(const std::string& month, const std::string& number, std::vector<CPzLine>& lines,
                     CDaoDatabase* db);
// The vouchers of the month in number order, each with its lines in their order (none for a header
// without lines); one statement for the whole month.
std::vector<MonthVoucher> LoadMonthVouchers(const std::string& month, CDaoDatabase* db);
// Appends the headers the condition (a Where clause without "Where", its "?" bound to the values in
// order; empty for all) selects, ordered by month and number; answers how many.
int QueryVoucherHeads(const std::string& condition, std::vector<CVoucherHead>& heads, CDaoDatabase* db,
                      const std::vector<std::string>& values = {});

// Deletes the voucher with its lines and the rows other modules keep of it, in one unit of work.
// False, with nothing changed, for a voucher of another maker, a reviewed one or one of a closed month. Lines
// of a month and number without header are deleted too.
bool DeleteVoucher(const std::string& month, const std::string& number, CDaoDatabase* db,
                   bool clearReferences);

// The rows other modules keep of a voucher follow its deletion or state: for every registered module
// type, the tables it names under the key ("CERDIR_DELETE", "CERDIR_UPDATE_CER", "CERDIR_UPDATE_OPNO",
// "CERDIR_UPDATE_MK").
void DeleteRelatedRows(const std::string& month, const std::string& number, CDaoDatabase* db,
                       bool clearReferences);
void UpdateRelatedRows(const std::string& key, const std::string& value, const std::string& month,
                       const std::string& number, CDaoDatabase* db);

// A table in which another module keeps rows of each voucher (the project and unit breakdown), with
// the fields holding the voucher's month and number: the rows a voucher's delete takes along.
struct VoucherRowsTable {
    std::string table, monthField, numberField;
};
std::vector<VoucherRowsTable> VoucherRowsTables();
