#pragma once
// Turning computed entry lines into one stored voucher: the date check, merging and ordering the
// lines, the subject check and the store of header and lines as one unit of work. Each step answers
// the message to show ("" to go on) and shows nothing itself.
#include <functional>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "vouchers/voucher_head.h"

// Which date field a date refusal points at.
enum class VoucherDateField { kNone, kYear, kMonth, kDay };

struct VoucherDateCheck {
    std::string message;  // "" when the date is good
    VoucherDateField field = VoucherDateField::kNone;
};

// Reads the three texts as numbers, rewrites them zero-padded (4, 2, 2) and, when the date is a
// calendar date inside the year's business months, sets the head's date T and month TT.
VoucherDateCheck CheckMadeVoucherDate(std::string& year, std::string& month, std::string& day,
                                      CVoucherHead& head, CDaoDatabase* db);

// Lines of equal account and direction become one (amounts and quantities added, the first line's
// summary kept); debit lines then come before credit lines, each group in its former order.
void MergeVoucherLines(std::vector<CPzLine>& lines);

// Merges, then checks every account is one lowest-level subject; "" when the voucher may be stored.
std::string CheckVoucherLines(std::vector<CPzLine>& lines, CDaoDatabase* db);

// The last look of a step allowed once (a month's depreciation, say): run inside the unit of work that
// stores the step's voucher, it answers the refusal when another window or program did the step
// meanwhile, "" to go on.
using MadeVoucherCheck = std::function<std::string()>;

// Stores header and lines together or nothing: refuses a closed month, a step `doneAlready` finds
// done, a number the store will not take (saying why) and a voucher left without lines; a database
// error that rolled the work back comes as its message too. "" once stored.
std::string StoreMadeVoucher(const CVoucherHead& head, const std::vector<CPzLine>& lines, CDaoDatabase* db,
                             const MadeVoucherCheck& doneAlready = {});

inline constexpr const char* kVoucherMade = "凭证生成完毕！";
inline constexpr const char* kNoValidLines = "未生成有效的会计分录行！";
