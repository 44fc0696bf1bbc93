#pragma once
// Marks a generated voucher can leave behind in the inventory file. Where the user let a voucher be
// renumbered or deleted while its inventory file could not be opened, its documents (and cost sheet)
// keep naming a month and number that is no generated voucher of the year file any more, and the
// renumbered voucher is named by no document. The data-relationship check lists both and clears the
// marks whose voucher is gone, so that the documents can be booked again.
//
// Both functions attach the inventory file to the year file's connection as the generator does and
// work in one unit of work over both files, one statement per marked table. They tell the user why
// they could not (a file another program holds in the program's lock sentence, a missing file by
// name) and then answer nothing.
#include <optional>
#include <string>
#include <vector>

#include "core/data_access.h"

// A document or cost sheet whose mark names no generated voucher of the year file.
struct StaleSourceMark {
    std::string document;  // what the user knows it by: "购货单", "应付账款结算单", "出库成本计算表"
    std::string number;   // the document's number; the cost sheet's month ("03")
    std::string voucher;  // the mark as the lists show it: "03_0001"
    std::string place;  // where the mark is kept: "GdDir.TT/CER、P3.TT/CER", "SysCsTab.CsNa 存货销售成本"

    // What finds the mark again when it is cleared.
    std::string marks;                 // the source marks of the vouchers that may own it
    std::string yw;                    // the document's kind (its Yw)
    std::string month, voucherNumber;  // as stored
    std::vector<std::string> tables;   // the tables that hold it
    int sheet = 0;                     // the cost sheet's month (1-12), 0 for a document
    int slot = -1;                     // the cost sheet's slot
};

// A generated voucher (source mark not "0") that no document and no cost sheet names.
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

// Both lists; nothing when the inventory file could not be read (the user was told why).
std::optional<SourceMarkAudit> AuditSourceMarks(CDaoDatabase& ledger);

// Clears the marks of the rows whose voucher is still gone, all in one unit of work: a mark another
// voucher has taken since it was listed stays. False (nothing changed, the user told why) when the
// files could not be written.
bool ClearStaleSourceMarks(CDaoDatabase& ledger, const std::vector<StaleSourceMark>& rows);
