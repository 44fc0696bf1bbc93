#pragma once
// A year file with the ledger tables, a small chart of accounts and helpers that store and read back
// vouchers through the voucher store.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "common/unit_of_work.h"
#include "core/fixed_text.h"
#include "fixtures/ledger_year_test.h"
#include "platform/sql_quote.h"
#include "vouchers/voucher_store.h"

namespace vouchertest {

using Strings = std::vector<std::string>;

struct VoucherTest : test::LedgerYearTest {
    void SetUp() override {
        LedgerYearTest::SetUp();
        Accounts({{"1001", "0", ""},
                  {"1002", "0", ""},
                  {"1002-01", "0", ""},
                  {"1002-02", "0", ""},
                  {"1403", "1", "吨"},
                  {"2001", "0", ""},
                  {"5101", "0", ""}});
    }

    struct Account {
        std::string code, fz, fzn;
    };
    void Accounts(std::initializer_list<Account> accounts) {
        for (const Account& a : accounts)
            AddAccount({.code = a.code, .name = "科目", .fz = a.fz, .fzn = a.fzn});
    }
    void Classes(std::initializer_list<const char*> codes) {
        Sql("Delete From CerCls");
        for (const char* code : codes)
            Sql(std::string("Insert Into CerCls(CNO,NA) Values(") + platform::sqlQuote(code) + ",'类')");
    }

    static CPzLine Line(const std::string& account, int f, double my, const std::string& summary = "摘要",
                        double nu = 0) {
        return test::VoucherLine(account, f, my, nu, summary);
    }
    static std::vector<CPzLine> Balanced(double amount = 100) {
        return {Line("1001", 1, amount), Line("2001", -1, amount)};
    }

    // Stores a voucher through the store; answers InsertVoucherHead's result.
    int Voucher(const std::string& month, const std::string& cer, const std::string& maker = "102",
                const std::vector<CPzLine>& lines = Balanced()) {
        CVoucherHead head;
        head.T = "2006" + month + "10";
        head.TT = month;
        head.CER = cer;
        head.OPP = maker;
        return test::InUnitOfWork(db, [&] {
            const int stored = InsertVoucherHead(head, &db);
            if (stored) InsertVoucherLines(head, lines, &db);
            return stored;
        });
    }
};

// Two accounts kept in dollars at 1:8 from the start of the year, with 5501 their gain and loss account.
template <typename Base>
struct WithCurrencyAccounts : Base {
    void SetUp() override {
        Base::SetUp();
        this->Accounts({{"1101", "2", "01"}, {"1102", "2", "01"}, {"5501", "0", ""}});
        this->Sql("Insert Into WBT(WNO,NA,HO) Values('01','美元','5501')");
        this->Sql("Insert Into WBR(WNO,T,MY1,MY2) Values('01','20060101',1,8)");
    }
    // A reviewed line of the month: home amount and foreign amount, debit.
    void Balance(const std::string& account, const std::string& month, double home, double foreign,
                 const char* mk = "4") {
        this->Sql("Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) Values('2006" + month + "01','" + month +
                  "','0001',1,'','" + account + "',1," + FixedText(home, 6) + "," + FixedText(foreign, 6) +
                  ",'" + mk + "')");
    }
};

}  // namespace vouchertest
