// The closing dialog offscreen: the month it offers and what OK does.
#include "ledger/month_closing_dlg.h"

#include <QLabel>

#include "ledger/month_closing.h"
#include "ledger_fixture.h"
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

TEST_F(MonthClosingDlgTest, AClosedYearOnlySaysSoAndEnds) {
    Sql("Update SysTab Set MM=12");
    CZwCloseMonthDlg dialog(&db);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(prompt.texts(), ledgertest::Strings{kYearAlreadyClosed});
}

}  // namespace
