#pragma once
// A small chart of accounts in a real year file: the table Subt described by an account-like record,
// voucher lines P0 that refer to account codes, and a second record type keyed by (YW, KNO) whose
// texts carry no rules, so quotes reach the generated SQL.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/temp_folder.h"
#include "core/code_key.h"
#include "core/code_record.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"

namespace test {

// Columns as the account subject has them, cut down to what the tests need.
class Subject : public CKwDataOf<Subject> {
  public:
    Subject() {
        InitFields();
        Clear();
    }
    Subject(const std::string& code, const std::string& name) : Subject() {
        SetCode(code);
        SetName(name);
    }
    void InitFields() override { SizeFields(2, 0, 3); }
    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override {
        table = "Subt";
        names = {"|CLAS", "DLF", "#-#KNO", "?NA", "FZ"};
    }
    void GetFieldRules(std::vector<CKwFieldRule>& rules) const override {
        rules[0].Set("级次", "NUMBER 1 13", 2, 0);
        rules[1].Set("多栏式子目栏方向", "NUMBER -1 1", 1, 0);
        rules[2].Set("账户代码", "CLASSNOSTRING", 13, 25, 0);
        rules[3].Set("账户名称", "MDBSTRING", 30, 0, 0);
    }
    void GetReferenceSql(std::vector<std::string>& places) const override {
        places.push_back("P0 Where " + code_key::subtreeCondition("KNO", GetCode()));
    }
    void CascadeRename(CDaoDatabase* db, const CKwData& old) const override {
        db->execute(code_key::renameStatement("P0", "KNO", old.GetCode(), GetCode()),
                    platform::dbFailOnError);
    }
    // Auxiliary accounting only for accounts without sub-accounts.
    void AdjustChangeMask(CDaoDatabase* db, CKwData& mask, const CKwData& newValues) override {
        if (mask.m_strValue[2] == "1" && newValues.m_strValue[2] != "0" &&
            Clone()->Load(db, scopeSubtree) > 1)
            mask.m_strValue[2] = "0";
    }
};

// Keyed by a business type and a code, like the customer record; no field rules at all.
class Partner : public CKwDataOf<Partner> {
  public:
    Partner() { InitFields(); }
    Partner(const std::string& yw, const std::string& code, const std::string& name) : Partner() {
        m_strValue = {yw, code, name};
    }
    void InitFields() override { SizeFields(1, 0, 3); }
    void GetTableInfo(std::string& table, std::vector<std::string>& names) const override {
        table = "Frd";
        names = {"|CLAS", "#YW", " #-#KNO ", "?NA"};
    }
};

struct CodeRecordTest : ::testing::Test {
    TempFolder dir;
    CDaoDatabase db{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;

    static void CreateTables(CDaoDatabase& d) {
        d.execute("Create Table Subt (CLAS Long, DLF Long, KNO Char(25), NA Char(30), FZ Char(1))",
                  platform::dbFailOnError);
        d.execute("Create Table P0 (KNO Char(12), MY Double)", platform::dbFailOnError);
        d.execute("Create Table Frd (CLAS Long, YW Char(4), KNO Char(25), NA Char(30))",
                  platform::dbFailOnError);
    }
    void SetUp() override { CreateTables(db); }

    static void Seed(CDaoDatabase& d, std::initializer_list<std::pair<std::string, std::string>> accounts) {
        for (const auto& [code, name] : accounts)
            d.execute("Insert Into Subt Values(" + std::to_string(code_key::levelOf(code)) + ",0," +
                          platform::sqlQuote(code) + "," + platform::sqlQuote(name) + ",'0')",
                      platform::dbFailOnError);
    }
    void Seed(std::initializer_list<std::pair<std::string, std::string>> accounts) { Seed(db, accounts); }
    void AddLine(const std::string& code) {
        db.execute("Insert Into P0 Values('" + code + "',1)", platform::dbFailOnError);
    }

    // "KNO:CLAS:NA" per row in code order.
    static std::vector<std::string> Rows(CDaoDatabase& d) {
        std::vector<std::string> out;
        platform::Statement st(d, "Select KNO, CLAS, NA From Subt Order By KNO");
        while (st.step())
            out.push_back(st.text(0) + ":" + std::to_string(st.int64(1)) + ":" + st.text(2));
        return out;
    }
    std::vector<std::string> Rows() { return Rows(db); }
    std::vector<std::string> Codes() {
        std::vector<std::string> out;
        platform::Statement st(db, "Select KNO From Subt Order By KNO");
        while (st.step())
            out.push_back(st.text(0));
        return out;
    }
    // The codes the voucher lines name, in order.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        platform::Statement st(db, "Select KNO From P0 Order By KNO");
        while (st.step())
            out.push_back(st.text(0));
        return out;
    }
};

}  // namespace test
