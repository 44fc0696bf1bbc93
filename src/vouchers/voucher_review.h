#pragma once
// Reviewing a voucher, which is also its posting (MK "4" in its header and lines), and taking the
// review back. Each check refuses with the text the caller shows; nothing is written then.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/entry_type.h"
#include "vouchers/stored_voucher.h"

// 1 reviewed by the logged-on operator; 0 refused, with the reason in message (left alone on success).
// The header, the lines and the rows other modules keep of the voucher change in one unit of work.
// A command on a voucher a window or list shows passes what it showed: a voucher that passes every
// check but is no longer as shown is refused too, with shown->changed set.
int ReviewVoucher(std::string& message, const std::string& month, const std::string& number, CDaoDatabase* db,
                  ShownVoucher* shown = nullptr);
// 1 when the reviewer took the review back in an open month; 0 refused, with the reason in message.
int CancelVoucherReview(std::string& message, const std::string& month, const std::string& number,
                        CDaoDatabase* db, ShownVoucher* shown = nullptr);

// A line is on the credit side when its direction is negative, otherwise on the debit side: the same
// rule for the review's balance and side counts as for the entry-type checks.
inline bool IsCreditLine(const CPzLine& line) {
    return line.m_nDirection < 0;
}

// Debits less credits of the lines; the review refuses a voucher whose balance is beyond
// kBalanceTolerance.
double LinesBalance(const std::vector<CPzLine>& lines);
inline constexpr double kBalanceTolerance = 0.001;

// False when every pattern of entry A on each side overlaps a pattern of entry B on the same side
// (the two entries cross); true otherwise.
bool EntryPatternsCovered(const CEntryType::Sides& entryA, const CEntryType::Sides& entryB);
