#pragma once
// A year file of a test account set with the ledger tables and a small chart of accounts, plus the
// helpers the ledger tests read it back with.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/code_key.h"
#include "core/data_type.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/ledger_schema.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"

namespace ledgertest {

using Strings = std::vector<std::string>;

// A module type that keeps account codes of its own in Narrow.KNO, a column too short for long codes.
class SubjectUser : public CKwDataType {
  public:
    void GetTableList(std::string_view kind, std::vector<std::string>& tables,
                      std::vector<std::string>& columns) override {
        if (kind != "SUBT") return;
        tables.push_back("Narrow");
        columns.push_back("KNO");
    }
};

struct LedgerTest : ::testing::Test {
    test::TestApp app;
    test::AccountSet set{app};
    CDaoDatabase& db = set.db();
    platform::ScopedScriptedPrompt prompt;

    // The ledger's tables as a year file gets them at its first log-on.
    void SetUp() override { UpdateLedgerSchema(&db); }

    void Sql(const std::string& sql) { db.execute(sql, platform::dbFailOnError); }

    // Ordinary accounts, each with its level.
    void Seed(std::initializer_list<std::pair<std::string, std::string>> accounts) {
        for (const auto& [code, name] : accounts)
            Sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(" +
                platform::sqlQuote(code) + "," + platform::sqlQuote(name) + "," +
                std::to_string(code_key::levelOf(code)) + ",'0','0','','0',0,0,'','','')");
    }
    // A voucher line of the account in voucher cer.
    void AddLine(const std::string& code, const std::string& cer = "A001") {
        Sql("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT) Values('20060105'," + platform::sqlQuote(cer) +
            ",1,'摘要'," + platform::sqlQuote(code) + ",1,100,0,'4','01')");
    }

    // The values of one column, in order.
    Strings Column(const std::string& sql) {
        Strings out;
        platform::Statement st(db, sql);
        while (st.step())
            out.push_back(st.text(0));
        return out;
    }
    Strings Codes() { return Column("Select KNO From SUBT Order By KNO"); }
};

}  // namespace ledgertest
