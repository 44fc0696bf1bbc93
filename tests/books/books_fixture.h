#pragma once
// A year file (2006, default calendar) with a small chart, vouchers stored through the voucher store
// and opening rows as the opening-balance entry writes them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/code_key.h"
#include "core/fixed_text.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/ledger_schema.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"
#include "vouchers/voucher_store.h"

namespace bookstest {

struct BooksTest : ::testing::Test {
    test::TestApp app;
    test::AccountSet set{app};
    CDaoDatabase& db = set.db();
    platform::ScopedScriptedPrompt prompt;

    void SetUp() override {
        UpdateLedgerSchema(&db);
        Sql("Delete From CerCls");
        Sql("Insert Into CerCls(CNO,NA) Values('记','记账')");
    }

    void Sql(const std::string& sql) { db.execute(sql, platform::dbFailOnError); }

    struct Account {
        std::string code, fz = "0";
        int dlf = 0, dlw = 0;
    };
    void Accounts(std::initializer_list<Account> accounts) {
        for (const Account& a : accounts)
            Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(" +
                platform::sqlQuote(a.code) + ",'科目" + a.code + "'," +
                std::to_string(code_key::levelOf(a.code)) + ",'0'," + platform::sqlQuote(a.fz) + ",'','0'," +
                std::to_string(a.dlf) + "," + std::to_string(a.dlw) + ",'','','')");
    }

    static CPzLine Line(const std::string& account, int f, double my, double nu = 0,
                        const std::string& summary = "摘要") {
        CPzLine line;
        line.m_strSummary = summary;
        line.m_strAccount = account;
        line.m_nDirection = f;
        line.m_dAmount = my;
        line.m_dQuantity = nu;
        return line;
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
        ASSERT_EQ(InsertVoucherHead(head, &db), 1) << cer;
        InsertVoucherLines(head, lines, &db);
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
