#pragma once
// What each generated voucher booked, kept in the year file (table PzMakerBooked) with the voucher:
// its documents (source mark, kind Yw and number, with the document's date and partner) or, for a
// cost voucher, the month of its cost sheet. The record is written in the voucher's own unit of work
// and follows its month and number whether or not the inventory file can be opened; the marks in the
// inventory file (GdDir TT/CER and STT/SCER, P3, MoneySheetDir, MoneySheet, the cost-sheet slots)
// are a mirror written from it.
//
// A year file made before the record existed gets it built from the marks at the first attachment
// of its inventory file. A mark that names no generated voucher showing the documents' amounts then
// is kept as it is (St 'K'): it is neither rewritten nor freed until the user frees it through the
// data-relationship check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"

class CPzMaker;

// A voucher being saved: its head is not in CerDir yet while its marks are rewritten, but what it
// booked is still booked.
struct BookedVoucher {
    std::string month, number, mark;
};

// Whether the record of the year file was built (SysCsTab Cs=9132).
bool BookedRecordBuilt(CDaoDatabase& ledger);

// Inside the caller's unit of work, year file only.
// The documents of the chosen key (temp.PzMakerChosen, filled) or, for a cost kind, the cost sheet's
// month become the voucher's; rows left of an earlier voucher of that number go first.
void RecordClaim(CDaoDatabase& ledger, int kind, char mark, const std::string& costMonth,
                 const std::string& month, const std::string& number);
// The voucher's record takes the new month and number; an empty new number lets go of it.
void MoveBookedRecord(CDaoDatabase& ledger, const std::string& mark, const std::string& oldMonth,
                      const std::string& oldNumber, const std::string& newMonth,
                      const std::string& newNumber);

// Inside the caller's unit of work, with the inventory file attached as "chd".
// Builds the record from the marks when the year file has none yet.
void BuildBookedRecord(CDaoDatabase& ledger, const CPzMaker& maker);
// Rewrites every mark that differs from what a living generated voucher (or `pending`) records, on
// the document it booked (same number, date and partner), and frees every mark no row of the record
// holds (kept rows and rows of a voucher whose head is gone hold theirs as they are); one statement
// per marked column, then the cost sheets that change. With MirrorScope::Changed only the documents
// of keys journalled since the last mirror are looked at when the file's token allows it.
enum class MirrorScope { Changed, Whole };
void MirrorBookedRecord(CDaoDatabase& ledger, const BookedVoucher* pending = nullptr,
                        MirrorScope scope = MirrorScope::Changed);
// Notes in the inventory file which marks on documents of an earlier year this year file wrote and its
// record holds (PzMakerOwnMarks, by the year file's identity), so that a whole check still tells them
// from that year's own marks once no row names them: the year file put back from before it booked the
// document, the inventory file put back from before the voucher was renumbered. A mark equal to a row's
// is not this year file's unless it wrote it: the claim (`writtenAfter` empty: every mark of `keys` the
// rows hold), or the mirror, whose writes the inventory file's journal holds after `writtenAfter`; a note
// whose mark no row holds any more goes. `keys` selects the (Yw, GNo) looked at, its parameters from ?2
// on (`values`); empty: all.
void NoteOwnEarlierMarks(CDaoDatabase& ledger, const std::string& keys = {},
                         const std::vector<std::string>& values = {},
                         std::optional<std::int64_t> writtenAfter = std::nullopt);
// Lets go of kept marks (St 'K') of the documents and cost sheets in temp.SourceMarkPutRight
// (LY, Yw, No, PTT), and of rows whose voucher head is gone unless a generated voucher of their source
// mark (of any month) that no row names is left: the next mirror frees them.
void ReleaseKeptMarks(CDaoDatabase& ledger);
// Rows whose voucher head is gone follow the generated voucher of their source mark, of any month, that
// no row names and that shows their documents' amounts, when exactly one does: the head renumbered or
// moved into another month without the program (the SQL console).
void CarryRenumberedRows(CDaoDatabase& ledger);
// The inventory file taken over from another writer (another account set, another copy of this year
// file): every mark that this set's record does not hold as it is (no row of the document with that
// very mark, or no row at all) is kept (St 'K'): the next mirror neither frees nor writes over it, so
// the other writer's bookings since this record's are listed by the data-relationship check and freed
// only by the user there. A document both books keeps the other writer's mark.
void KeepOtherWritersMarks(CDaoDatabase& ledger);
// The documents whose kept mark stands over a voucher of this year file that books them too, each as
// "单据000002：标记03_转07，本账套凭证03_转01".
std::vector<std::string> KeptOverLivingVouchers(CDaoDatabase& ledger);
