#pragma once
// A logged-on account set of an application with the report module type, and sheets to store in it.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_data.h"
#include "sized_sheet.h"

namespace test {

struct ReportFixture : ::testing::Test {
    TestApp app;
    CBbDataType& type = app.add<CBbDataType>();
    AccountSet set{app};
    platform::ScopedScriptedPrompt prompt;

    void SetUp() override { ASSERT_TRUE(set.logOn()); }

    CDaoDatabase* db() { return app.GetYearDatabase(); }
    long count(const std::string& sql) { return GetSqlLong(db(), sql); }
    std::string text(const std::string& sql) { return GetSqlText(db(), sql); }
};

}  // namespace test
