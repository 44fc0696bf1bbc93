#pragma once
// What the operator tests share: a year file with a ledger-like module whose table MOD1 names
// operators in its column OPNO, logged on as the administrator with the operation log open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/op_log.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/database.h"
#include "test_module.h"

namespace shelltest {

using Texts = std::vector<std::string>;

struct OperatorTest : ::testing::Test {
    test::TestApp app;
    TestModule& ledger = app.add<TestModule>(1, "复式账");
    test::AccountSet set{app, 2006};

    void SetUp() override {
        ledger.codeTables = {{"MOD1", "OPNO"}};
        ASSERT_TRUE(set.logOn("101"));
        ASSERT_TRUE(CKwOpLog::Open());
    }

    CDaoDatabase& db() { return *app.GetYearDatabase(); }

    // The first column of every row of the query, as texts.
    Texts column(const std::string& sql) {
        platform::Statement rows(db(), sql);
        Texts out;
        while (rows.step())
            out.push_back(rows.isNull(0) ? "<null>" : rows.text(0));
        return out;
    }

    // The log's entries as "code note", in the order written.
    Texts log() {
        platform::Statement rows(*app.GetLogDatabase(),
                                 "SELECT nTaskID, RTrim(sNote) FROM KwLog ORDER BY rowid");
        Texts out;
        while (rows.step())
            out.push_back(std::to_string(rows.int64(0)) + " " + rows.text(1));
        return out;
    }
};

}  // namespace shelltest
