#pragma once
// The pieces of SQL the record's mirror, its building from the marks and its check share: which
// columns of the inventory file carry which vouchers' marks, when a row of the record is held by a
// living voucher, and when a document is the one a row booked.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/data_access.h"

namespace booked {

inline constexpr int kRecordGroup = 9132;
inline constexpr int kCostSlots = 4;

// A column pair of the inventory file that carries marks of one kind of voucher, with the tables that
// hold it: the heads first, then the lines that follow them.
struct MarkedColumns {
    const char* marks;  // the source marks of the vouchers that write it, as an SQL list
    const char* kinds;  // the documents' Yw, as an SQL list
    const char* month;
    const char* number;
    std::vector<std::pair<const char*, const char*>> tables;  // table, key column
    bool cost;         // a cost voucher books the documents of its kind costed in its sheet's month
    const char* date;  // the head's date column, which with its partner makes the document that one
};

const std::vector<MarkedColumns>& Columns();

// Whether the record row `b` is held by a living voucher: a head of its month, number and mark in
// CerDir, or the voucher being saved (?1, ?2, ?3), whose head is not written yet.
inline constexpr const char* kLiving =
    "(b.St='' And b.CER<>'' And (Exists(Select 1 From main.CerDir c Where c.TT=b.TT And c.CER=b.CER And "
    "Trim(c.LY)=b.LY) Or (b.TT=?1 And b.CER=?2 And b.LY=?3)))";
// A row that keeps its mark as it is: kept (St 'K'), or of a voucher whose head went without the
// program's delete (the SQL console, another program): such a mark is neither rewritten nor freed,
// and the data-relationship check lists it.
inline constexpr const char* kHeld = "(b.St='K' Or (b.St='' And b.CER<>''))";
// Rows of a voucher whose head went without the program's delete.
inline constexpr const char* kHeadless =
    "(b.St='' And b.CER<>'' And Not Exists(Select 1 From main.CerDir c Where c.TT=b.TT And c.CER=b.CER And "
    "Trim(c.LY)=b.LY))";
// A generated voucher of the row `b`'s source mark, of any month, that no row names: one renumbered
// or moved into another month without the program (the SQL console) may be the voucher the row's head
// became.
inline constexpr const char* kUnnamedOfRow =
    "Exists(Select 1 From main.CerDir c Where Trim(c.LY)=b.LY And Not Exists(Select 1 From "
    "main.PzMakerBooked o Where o.St='' And o.TT=c.TT And o.CER=c.CER And o.LY=Trim(c.LY)))";

// A mark column holding more than blanks; the length test first spares most rows, which carry no
// mark, the call of Trim.
std::string Marked(const std::string& column);
// The document `h` (a head) is the one the row `b` booked: the same date and partner. Rows recorded
// before the record knew them (PT null) take any document of their number.
std::string SameDocument(const MarkedColumns& c, const std::string& h, const std::string& b);
// The same for the row `d` of `table` (a head, or a line whose head stands for it).
std::string Identified(const MarkedColumns& c, const std::string& table, const std::string& key,
                       const std::string& b);
// The row `b` names the document or cost sheet `d` of `table`.
std::string Matching(const MarkedColumns& c, const std::string& table, const std::string& key);

// The mark of the row `d` (a head, or a line, whose document number is in `key`) on a document of an
// earlier year is one this year file wrote there (the inventory file keeps which, PzMakerOwnMarks): not
// that year's, even when no row of the record names it any more.
std::string OwnEarlierMark(const MarkedColumns& c, const std::string& key);
// The attached inventory file keeps that table: a file no mirror has met since it was made has none.
bool KeepsOwnEarlierMarks(CDaoDatabase& ledger);

// The year file's year as four digits ("0000" when it names none).
std::string YearText(CDaoDatabase& ledger);
// The document `d` of `table` (a head, or a line through its head) is dated before `year`: a mark on
// it names a voucher of that year, not one of this year file's.
std::string DatedBefore(const MarkedColumns& c, const std::string& table, const std::string& key,
                        const std::string& year);
std::string HeadDatedBefore(const std::string& dateColumn, const std::string& year);

// The cost sheet of `sheet` (a month number) holds in `slot` the mark of voucher `month`/`number` only
// for documents dated before `year`: some of the slot's kind and month bear that mark, none of them of
// this year or later. The documents are read from the schema `documents` ("main" for the inventory
// file opened on its own).
bool SheetOfEarlierYear(CDaoDatabase& ledger, int slot, std::int64_t sheet, const std::string& month,
                        const std::string& number, const std::string& year, const char* documents = "chd");

// The same for a slot's mark as the sheet holds it ("03_转02").
bool SlotOfEarlierYear(CDaoDatabase& ledger, int slot, std::int64_t sheet, const std::string& mark,
                       const std::string& year, const char* documents = "chd");

std::string TwoDigits(std::int64_t month);
using SlotKey = std::pair<int, std::string>;  // slot, sheet month as the documents write it

// A cost voucher's row (or a kept one, with no month and number) for the sheet of `sheet`.
void InsertCostRow(CDaoDatabase& db, const std::string& month, const std::string& number, char mark,
                   const std::string& sheet, const char* state);

}  // namespace booked
