#pragma once
// A year file with the ledger tables, a small chart of accounts and helpers that store and read back
// vouchers through the voucher store.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/code_key.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/ledger_schema.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"
#include "vouchers/voucher_store.h"

namespace vouchertest {

using Strings = std::vector<std::string>;

struct VoucherTest : ::testing::Test {
    test::TestApp app;
    test::AccountSet set{app};
    CDaoDatabase& db = set.db();
    platform::ScopedScriptedPrompt prompt;

    void SetUp() override {
        UpdateLedgerSchema(&db);
        Accounts({{"1001", "0", ""},
                  {"1002", "0", ""},
                  {"1002-01", "0", ""},
                  {"1002-02", "0", ""},
                  {"1403", "1", "吨"},
                  {"2001", "0", ""},
                  {"5101", "0", ""}});
    }

    void Sql(const std::string& sql) { db.execute(sql, platform::dbFailOnError); }

    struct Account {
        std::string code, fz, fzn;
    };
    void Accounts(std::initializer_list<Account> accounts) {
        for (const Account& a : accounts)
            Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(" +
                platform::sqlQuote(a.code) + ",'科目'," + std::to_string(code_key::levelOf(a.code)) +
                ",'0'," + platform::sqlQuote(a.fz) + "," + platform::sqlQuote(a.fzn) + ",'0',0,0,'','','')");
    }
    void Classes(std::initializer_list<const char*> codes) {
        Sql("Delete From CerCls");
        for (const char* code : codes)
            Sql(std::string("Insert Into CerCls(CNO,NA) Values(") + platform::sqlQuote(code) + ",'类')");
    }

    static CPzLine Line(const std::string& account, int f, double my, const std::string& summary = "摘要",
                        double nu = 0) {
        CPzLine line;
        line.m_strSummary = summary;
        line.m_strAccount = account;
        line.m_nDirection = f;
        line.m_dAmount = my;
        line.m_dQuantity = nu;
        return line;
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
        const int stored = InsertVoucherHead(head, &db);
        if (stored) InsertVoucherLines(head, lines, &db);
        return stored;
    }

    Strings Column(const std::string& sql) {
        Strings out;
        platform::Statement st(db, sql);
        while (st.step())
            out.push_back(st.text(0));
        return out;
    }
    long Count(const std::string& sql) { return GetSqlLong(&db, sql); }
};

}  // namespace vouchertest
