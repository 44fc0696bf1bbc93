// The closing dialog offscreen: the month it offers and what OK does.
#include "ledger/month_closing_dlg.h"

#include <QLabel>
#include <QPushButton>

#include "common/second_process_lock.h"

#include "ledger/month_closing.h"
#include "ledger_fixture.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "ui/dialog_fixture.h"

namespace {

struct MonthClosingDlgTest : ledgertest::LedgerTest {
    test::TestDialogHost host;
};

TEST_F(MonthClosingDlgTest, OffersTheNextMonthAndClosesItOnYes) {
    Sql("Update SysTab Set MM=10");
    CZwCloseMonthDlg dialog(&db);
    dialog.show();
    EXPECT_EQ(dialog.MonthText(), "11");
    EXPECT_TRUE(dialog.control<QLabel>(res::kIdcCloseMonthText)->text().endsWith(" 年 11 月"));

    prompt.queueAnswer(platform::Answer::Yes);
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetSqlLong(&db, "Select MM From SysTab"), 11);
}

// Another program holds the year file's write lock: the closing is refused in words, the month stays
// open, and OK is there again for another try.
TEST_F(MonthClosingDlgTest, AClosingRefusedByAnotherProgramsLockLeavesOkForAnotherTry) {
    Sql("Update SysTab Set MM=10");
    CZwCloseMonthDlg dialog(&db);
    dialog.show();
    auto* ok = dialog.control<QPushButton>(res::kIdOk);
    {
        test::SecondProcessLock lock(db.name());
        ASSERT_TRUE(lock.held());
        db.setBusyTimeout(0);  // the wait has run out at once
        prompt.queueAnswer(platform::Answer::Yes);
        ok->click();
        EXPECT_EQ(prompt.lastText(), std::string(platform::kDataFileBusy) + "\n文件：" + db.name());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(GetSqlLong(&db, "Select MM From SysTab"), 10);
    }
    db.setBusyTimeout(5000);
    prompt.queueAnswer(platform::Answer::Yes);
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(GetSqlLong(&db, "Select MM From SysTab"), 11);
}

TEST_F(MonthClosingDlgTest, AClosedYearOnlySaysSoAndEnds) {
    Sql("Update SysTab Set MM=12");
    CZwCloseMonthDlg dialog(&db);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(prompt.texts(), ledgertest::Strings{kYearAlreadyClosed});
}

}  // namespace
