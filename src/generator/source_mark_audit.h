#pragma once
// Marks in the inventory file that differ from what the year file records its generated vouchers
// booked (table PzMakerBooked): a document or cost sheet whose mark names another number than the
// living voucher that booked it (renumbered, re-dated or renamed while the file was away), a mark no
// living voucher records (its voucher deleted while the file was away), and marks kept as they were
// when the record was first built because they named no voucher then. The data-relationship check
// lists them with the voucher that booked each, and puts the chosen ones right: a booked mark is
// written again with its voucher's number, an unbooked one is freed; nothing a living voucher books
// is ever freed.
//
// Both functions attach the inventory file to the year file's connection as the generator does and
// work in one unit of work over both files, one statement per marked column. They tell the user why
// they could not (a file another program holds in the program's lock sentence, a missing file by
// name) and then answer nothing.
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"

// A document or cost sheet whose mark differs from the record.
struct StaleSourceMark {
    std::string document;  // what the user knows it by: "购货单", "应付账款结算单", "出库成本计算表"
    std::string number;   // the document's number; the cost sheet's month ("03")
    std::string voucher;  // the mark as stored: "03_0001", "" when it carries none
    std::string booker;   // the living voucher that booked it: "03_收01", "" when none
    bool kept = false;    // a mark kept as it is: from before the record, or of a voucher whose head is gone
    bool gone = false;    // the document booked is no longer in the file (deleted or entered again)
    std::string place;    // which mark, in the user's words: "单据及其明细上的凭证号"

    // What finds the record's row again.
    std::string ly;   // the source mark of the vouchers that write it
    std::string yw;   // the document's kind (its Yw)
    std::string ptt;  // the cost sheet's month, "" for a document
};

// A generated voucher (source mark not "0") for which the year file records no document or sheet.
struct UnnamedGeneratedVoucher {
    std::string voucher;    // "03_0002"
    std::string date;       // as stored, yyyymmdd
    std::string mark;       // its source mark
    std::string generator;  // the generators making vouchers of that mark: "存货购进、存货损溢"
};

struct SourceMarkAudit {
    std::vector<StaleSourceMark> stale;            // by document and number
    std::vector<UnnamedGeneratedVoucher> unnamed;  // by month and number
};

// Both lists; nothing when the inventory file could not be read (the user was told why). A year file
// without a record gets it built from the marks first.
std::optional<SourceMarkAudit> AuditSourceMarks(CDaoDatabase& ledger);

// Lets go of the kept marks among the rows and writes every mark again from the record, in one unit
// of work: booked marks take their voucher's number, marks nothing books are freed. False (nothing
// changed, the user told why) when the files could not be written.
bool PutRightSourceMarks(CDaoDatabase& ledger, const std::vector<StaleSourceMark>& rows);
