#pragma once
// An account set made and logged on by an application whose ledger is the project and unit module type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/query_rows.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_type.h"

namespace test {

struct ProjectsTest : ::testing::Test {
    platform::ScopedScriptedPrompt prompt;
    TestApp app;
    CCkType& type = app.add<CCkType>();
    AccountSet set{app};
    CDaoDatabase& db = set.db();

    void SetUp() override { ASSERT_TRUE(set.logOn()); }

    void Sql(const std::string& sql) { db.execute(sql, platform::dbFailOnError); }
    // Each row's columns joined by "|".
    std::vector<std::string> Rows(const std::string& sql) { return test::JoinedRows(db, sql); }
    // A stored level length or unit code length; the parameters are then read again.
    void StoreParam(int item, int value) {
        Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9150," + std::to_string(item) + ",''," + "'" +
            std::to_string(value) + "')");
        type.Params().LoadParams(&db);
    }
    // A PM posting of the project codes (opening row of subject 101, unit 001).
    void Posting(const std::string& first, const std::string& second = "") {
        Sql("Insert Into PM(T,CER,RN,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,JC) Values('','',1,'101','" + first +
            "','" + second + "','001',1,10,0,'4','01','0')");
    }
};

}  // namespace test
