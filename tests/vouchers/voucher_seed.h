#pragma once
// The seed of the voucher-window programs: leaf accounts of the chart, and vouchers of the class 收
// stored as the voucher window's save stores them; the office costs typed into a new voucher.
#include <gtest/gtest.h>

#include <Qt>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/database.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/voucher_store.h"

namespace vouchertest {

// Each account as "'code','name',level", e.g. "'6602-1','办公费',2".
inline void InsertAccounts(CDaoDatabase& db, std::initializer_list<const char*> accounts) {
    for (const char* account : accounts)
        db.execute(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") +
                       account + ",'0','0','','0',0,0,'','','')",
                   platform::dbFailOnError);
}

// 收01 of the date's month, made by `maker`.
inline CVoucherHead Head(const std::string& date, const std::string& maker) {
    CVoucherHead head;
    head.T = date;
    head.TT = date.substr(4, 2);
    head.CER = "收01";
    head.OPP = maker;
    return head;
}

inline CPzLine Line(const std::string& summary, const std::string& account, int f, double amount) {
    CPzLine line;
    line.m_strSummary = summary;
    line.m_strAccount = account;
    line.m_nDirection = f;
    line.m_dAmount = amount;
    return line;
}

// What the voucher window's save writes, through the voucher store, in one unit of work.
inline void StoreVoucher(CDaoDatabase& db, const CVoucherHead& head, const std::vector<CPzLine>& lines) {
    platform::Transaction work(db);
    if (!InsertVoucherHead(head, &db)) throw std::runtime_error("number taken");
    InsertVoucherLines(head, lines, &db);
    work.commit();
}

// 01_收01 of 102 on 2006-01-15: office costs (6602-1) of 100 paid in cash (1001).
inline void StoreOfficeCosts(CDaoDatabase& db) {
    StoreVoucher(db, Head("20060115", "102"),
                 {Line("办公费", "6602-1", 1, 100), Line("办公费", "1001", -1, 100)});
}

// 办公费 on 6602-1, debit 100, typed from the first line's summary in `program`'s voucher window (a
// test::VoucherWindowProgram); the cash line beside it.
template <class Program>
void TypeOfficeCosts(Program& program, CKwzwpzDoc& doc) {
    program.ToFirstLine();
    for (const char* cell : {"办公费", "6602-1"}) {
        program.Type(cell);
        program.Key(Qt::Key_Tab);
    }
    program.Key(Qt::Key_Tab);
    program.Type("100");
    program.Key(Qt::Key_Tab);
    ASSERT_EQ(doc.Cell(0, pz_column::kAccount), "6602-1");
    doc.AppendEmptyRow();
    doc.SetCell(1, pz_column::kSummary, "办公费");
    doc.SetCell(1, pz_column::kAccount, "1001");
    doc.SetCell(1, pz_column::kCredit, "100");
}

}  // namespace vouchertest
