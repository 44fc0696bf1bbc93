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

    void SetUp() override { CreateLedgerTables(); }

    // The tables the ledger's records read and write, as the ledger schema lays them out.
    void CreateLedgerTables() {
        const char* const statements[] = {
            "Create Table SUBT (KNO Char(25), NA Char(30), CLAS Long, OP Char(1), FZ Char(1), FZN Char(10), "
            "DL Char(1), DLF Long, DLW Long, K0 Char(1), K1 Char(1), DW Char(1))",
            "Create Table P0 (T Char(8), CER Char(4), RN Long, MRY Char(40), KNO Char(25), F Long, MY "
            "Double, "
            "NU Double, MK Char(1), TT Char(2), OPNO Char(3), LY Char(1), bz Char(1))",
            "Create Table CERDIR (T Char(8), CER Char(4), OPP Char(3), OPN Char(3), PN Long, LY Char(1), "
            "MK Char(1), TT Char(2), bz Char(1))",
            "Create Table CERCLS (CNO Char(2), NA Char(20))",
            "Create Table WBT (WNO Char(4), NA Char(10), HO Char(25))",
            "Create Table PzMakerKno (Fn Long, Rn Long, ZWNO Char(25), FNO1 Char(25), FNO2 Char(25), "
            "FNO3 Char(25), FNO4 Char(25), FNO5 Char(25))",
            "Create Table AST (KNO Char(25), ggtz Char(60), cfdd Char(60), sybm Char(30), uy Double, nu "
            "Double, "
            "dw Char(10), mmy Double, Amy Double, zy Double, MO Char(25), ZO Char(25), BT Char(6), K "
            "Char(1), "
            "gb Char(10), bz Char(250), zt Double, my Double)",
            "Create Table PM (T Char(8), CER Char(4), RN Long, MRY Char(40), KNO Char(25), KNO0 Char(16), "
            "KNO1 Char(16), DW Char(4), F Long, MY Double, NU Double, MK Char(1), TT Char(2), OPNO Char(3), "
            "LY Char(1), bz Char(1), JC Char(1))",
            "Create Table Flxz (KNO Char(4), NA Char(250), KNOj Char(250), KNOd Char(250), Use0 Char(1), "
            "Use1 Char(1))",
        };
        for (const char* sql : statements)
            db.execute(sql, platform::dbFailOnError);
    }

    void Sql(const std::string& sql) { db.execute(sql, platform::dbFailOnError); }

    // Ordinary accounts, each with its level.
    void Seed(std::initializer_list<std::pair<std::string, std::string>> accounts) {
        for (const auto& [code, name] : accounts)
            Sql("Insert Into SUBT Values(" + platform::sqlQuote(code) + "," + platform::sqlQuote(name) + "," +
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
