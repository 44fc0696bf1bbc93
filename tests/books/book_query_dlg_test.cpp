// Dialog 870 on a year file: what the table type enables, a refused entry, and the results after OK.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "books/book_query_dlg.h"
#include "books_fixture.h"
#include "res/books_ids.h"
#include "res/ui_ids.h"

namespace bookstest {
namespace {

// Works the dialog through its controls and OnCommand, first with a month that is refused and then
// with a balance-only query that is accepted and leaves its results in the members.
TEST_F(BooksTest, BookQueryDialog) {
    Accounts({{"1002"}, {"1002-01"}});
    CZwBookQueryDlg dialog(1, &db, "20060101", "20060331", "", "1", 0, 0, 0, 1, 0);
    dialog.show();
    auto edit = [&dialog](int id) { return dialog.control<QLineEdit>(id); };
    EXPECT_FALSE(dialog.control(res::kBookQueryOwnAccount)->isVisible());
    EXPECT_TRUE(dialog.control<QRadioButton>(res::kBookQueryNextLevel)->isChecked());
    EXPECT_TRUE(dialog.control<QRadioButton>(res::kBookQueryWithAmounts)->isChecked());

    // This has to happen before balance only is chosen, after which the start month is no longer
    // checked.
    edit(res::kBookQueryStartMonth)->setText("13");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "起始月份不合理，请重输！");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // "余额表" leaves the start out and clears "去掉零发生额的账户".
    dialog.control<QRadioButton>(res::kBookQueryBalanceOnly)->click();
    EXPECT_FALSE(edit(res::kBookQueryStartMonth)->isEnabled());
    EXPECT_FALSE(dialog.control<QCheckBox>(res::kBookQueryDropWithoutAmounts)->isChecked());
    edit(res::kBookQueryAccount)->setText("1002");
    dialog.control<QRadioButton>(res::kBookQueryAllLevels)->setChecked(true);
    // The start month still reads 13 here, yet the entry passes: the start date is taken from the
    // end, 20060331.
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_strStartDate, "20060331");
    EXPECT_EQ(dialog.m_strEndDate, "20060331");
    EXPECT_EQ(dialog.m_strAccount, "1002");
    // The dialog was opened with level mode "1", shown as the next level; choosing all levels
    // turns it into "0".
    EXPECT_EQ(dialog.m_strLevelMode, "0");
    EXPECT_EQ(dialog.m_nBalanceOnly, 1);
}

}  // namespace
}  // namespace bookstest
