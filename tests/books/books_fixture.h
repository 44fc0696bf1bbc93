#pragma once
// A year file (2006, default calendar) with a small chart, vouchers stored through the voucher store
// and opening rows as the opening-balance entry writes them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/unit_of_work.h"
#include "core/fixed_text.h"
#include "fixtures/ledger_year_test.h"
#include "platform/sql_quote.h"
#include "vouchers/voucher_store.h"

namespace bookstest {

struct BooksTest : test::LedgerYearTest {
    void SetUp() override {
        LedgerYearTest::SetUp();
        Sql("Delete From CerCls");
        Sql("Insert Into CerCls(CNO,NA) Values('记','记账')");
    }

    struct Account {
        std::string code, fz = "0";
        int dlf = 0, dlw = 0;
    };
    void Accounts(std::initializer_list<Account> accounts) {
        for (const Account& a : accounts)
            AddAccount(
                {.code = a.code, .name = "科目" + a.code, .fz = a.fz, .fzn = "", .dlf = a.dlf, .dlw = a.dlw});
    }

    static CPzLine Line(const std::string& account, int f, double my, double nu = 0,
                        const std::string& summary = "摘要") {
        return test::VoucherLine(account, f, my, nu, summary);
    }

    // Stores a voucher dated the given day of the month through the store, reviewed unless told not.
    void Voucher(const std::string& month, const std::string& cer, const std::vector<CPzLine>& lines,
                 const std::string& day = "10", bool reviewed = true) {
        CVoucherHead head;
        head.T = "2006" + month + day;
        head.TT = month;
        head.CER = cer;
        head.OPP = "102";
        head.MK = reviewed ? "4" : "0";
        test::InUnitOfWork(db, [&] {
            ASSERT_EQ(InsertVoucherHead(head, &db), 1) << cer;
            InsertVoucherLines(head, lines, &db);
        });
    }
    // A voucher of one line on `account` against 2001.
    void Simple(const std::string& month, const std::string& cer, const std::string& account, int f,
                double my, const std::string& day = "10", bool reviewed = true) {
        Voucher(month, cer, {Line(account, f, my), Line("2001", -f, my)}, day, reviewed);
    }
    void Opening(const std::string& account, int f, double my, const std::string& summary = "上年结转",
                 double nu = 0) {
        Sql("Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) Values('20060101','01','','4',0," +
            platform::sqlQuote(summary) + "," + platform::sqlQuote(account) + ",'101','0','0'," +
            std::to_string(f) + "," + FixedText(my, 6) + "," + FixedText(nu, 6) + ")");
    }
};

}  // namespace bookstest
