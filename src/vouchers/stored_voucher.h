#pragma once
// A voucher as the year file holds it, header and lines, and the comparison with which the voucher
// window's save finds out whether someone else changed, deleted or replaced the voucher since the
// window loaded it: the window keeps what it loaded, and the save reads the voucher again inside its
// unit of work before it replaces it. A copy kept by the window needs no stamp in the file, so every
// other writer (review, list delete, paste, renumbering, restore) is covered without knowing of it.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "vouchers/voucher_head.h"

struct StoredVoucher {
    CVoucherHead head;
    std::vector<CPzLine> lines;
};

// The voucher under the month and number, header and lines in their order, in one indexed query.
// False, with `voucher` cleared, when no header is stored under them.
bool ReadStoredVoucher(const std::string& month, const std::string& number, StoredVoucher& voucher,
                       CDaoDatabase* db);

// What a read gives back after InsertVoucherHead and InsertVoucherLines stored the header and the lines:
// the lines with an amount or a quantity, the maker as their operator.
StoredVoucher AsWritten(const CVoucherHead& head, const std::vector<CPzLine>& lines);

// Whether two copies are the same voucher: every header field and the lines in order (texts without
// trailing blanks, as the reads give them; amounts and quantities to well below their decimals).
bool SameStoredVoucher(const StoredVoucher& a, const StoredVoucher& b);
