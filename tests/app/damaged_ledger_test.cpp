// A year file whose chart of accounts is gone but whose vouchers are there is damaged, not new: the
// log-on names the missing table at every try instead of the engine's words on making the ledger again.
#include <gtest/gtest.h>

#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "ledger/ledger_schema.h"
#include "platform/database.h"
#include "shell/logon_checks.h"

namespace {

TEST(DamagedLedger, AFileWithVouchersButNoChartOfAccountsIsRefusedByTheMissingTableAtEveryTry) {
    test::TestApp app;
    test::AccountSet set(app);
    CDaoDatabase& db = set.db();
    UpdateLedgerSchema(&db);
    db.execute("DROP TABLE Subt", platform::dbFailOnError);
    const long tables = GetSqlLong(&db, "Select Count(*) From sqlite_master");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            UpdateLedgerSchema(&db);
            ADD_FAILURE() << "no refusal";
        } catch (const platform::SqlError& error) {
            EXPECT_EQ(LogOnFailureReason(error),
                      "年度文件已损坏：缺少数据表“SUBT”，请从备份恢复或选择其他年度文件！");
        }
        EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From sqlite_master"), tables) << "nothing made half";
    }
}

}  // namespace
