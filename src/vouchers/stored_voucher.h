#pragma once
// A voucher as the year file holds it, header and lines, and the comparison with which the voucher
// window's save finds out whether someone else changed, deleted or replaced the voucher since the
// window loaded it: the window keeps what it loaded, and the save reads the voucher again inside its
// unit of work before it replaces it. A copy kept by the window needs no stamp in the file, so every
// other writer (review, list delete, paste, renumbering, restore) is covered without knowing of it.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/loaded_copy.h"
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

// A short mark of a voucher as read, header and lines: two reads with the same mark show the same
// voucher. The voucher list keeps one per row, so its commands act only on vouchers as listed.
std::size_t VoucherMark(const StoredVoucher& voucher);

// The marks of every voucher whose header meets the condition (a list's filter over CerDir, values
// bound), by voucher key, in one read.
std::map<std::string, std::size_t> ReadVoucherMarks(const std::string& condition,
                                                    const std::vector<std::string>& values, CDaoDatabase* db);

// A mark of the rows other modules keep of a voucher (its project and unit breakdown, the rows its
// delete takes along): two reads with the same mark found the same rows. 0 when it has none.
std::size_t ReadBreakdownMark(const std::string& month, const std::string& number, CDaoDatabase* db);
// The same for every voucher whose header meets the condition, by voucher key, one read per table; a
// voucher without such rows is left out (its mark is 0).
std::map<std::string, std::size_t> ReadBreakdownMarks(const std::string& condition,
                                                      const std::vector<std::string>& values,
                                                      CDaoDatabase* db);

// What a window or list showed of a voucher. A command on the voucher (review, its cancel, delete)
// compares it with the voucher stored now inside its unit of work, and acts only on the voucher as
// shown: another operator's change meanwhile is refused and nothing is written.
struct ShownVoucher {
    std::size_t mark = 0;
    LoadedCopy breakdown;                      // the window's project breakdown rows, when it shows them
    std::optional<std::size_t> breakdownMark;  // the list's mark of them (ReadBreakdownMarks)
    bool changed = false;  // set by the command that refused because the voucher is not as shown

    static ShownVoucher Of(const StoredVoucher& voucher) { return {VoucherMark(voucher), {}, {}, false}; }
    // "" while the voucher under the key is stored as shown. Else what the user is told, for `what`
    // ("凭证：03_0001\n\t") and `doing` ("复核"), with `changed` set: the voucher gone (or renumbered),
    // changed, or only its breakdown changed (named: the list shows none of it).
    std::string NotAsShown(const std::string& month, const std::string& number, CDaoDatabase* db,
                           const std::string& what, const std::string& doing);
};
