// Dialogs 866 and 867 on a year file.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "books/interest_dlg.h"
#include "books_fixture.h"
#include "res/books_ids.h"
#include "res/ui_ids.h"

namespace bookstest {
namespace {

TEST_F(BooksTest, InterestDialogConvertsTheRateAndAnswersTheParameters) {
    Accounts({{"1002"}, {"1002-01"}, {"2001"}});
    Simple("01", "记01", "1002-01", 1, 100);
    CZwInterestDlg dialog(true, &db, "1002", "20060101", "20060331", 0, 0.3, 1, 0, 0, 0, 0, 1);
    dialog.show();
    EXPECT_FALSE(dialog.control(res::kInterestOwnAccount)->isVisible());
    auto* kinds = dialog.control<QComboBox>(res::kInterestRateKind);
    kinds->setCurrentIndex(2);
    emit kinds->activated(2);
    EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestRate)->text(), "108");

    dialog.control<QLineEdit>(res::kInterestEndMonth)->setText("1");
    dialog.control<QLineEdit>(res::kInterestEndDay)->setText("1");
    dialog.OnCommand(res::kInterestOkButton);
    EXPECT_EQ(prompt.lastText(), "止息日不合理，请重输!");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.control<QLineEdit>(res::kInterestEndMonth)->setText("3");
    dialog.control<QLineEdit>(res::kInterestEndDay)->setText("31");
    dialog.OnCommand(res::kInterestOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::string account, start, end;
    int debit = 0, equalMonth = 1, kind = 0;
    double rate = 0;
    dialog.GetValues(account, start, end, debit, equalMonth, rate, kind);
    EXPECT_EQ(account + " " + start + " " + end, "1002 20060101 20060331");
    EXPECT_EQ(debit, 1);
    EXPECT_EQ(equalMonth, 0);
    EXPECT_EQ(kind, 2);
    EXPECT_NEAR(rate, 0.3, 1e-9);
    EXPECT_EQ(dialog.m_nDropZero, 1);
}

TEST_F(BooksTest, InterestDialogEndsWithoutReviewedLines) {
    Accounts({{"1002"}});
    CZwInterestDlg dialog(true, &db, "", "20060101", "20060331", 0, 0.3, 1, 0, 0, 0, 0, 0);
    dialog.show();
    EXPECT_EQ(prompt.lastText(), "本年度无任何数据，无需计息！");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(BooksTest, InterestPostingDialog) {
    CZwInterestPostDlg dialog(&db, "20060305");
    dialog.show();
    EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestPostMonth)->text(), "3");
    EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestPostSummary)->text(), "利息");
    dialog.control<QLineEdit>(res::kInterestPostSummary)->clear();
    EXPECT_FALSE(dialog.control(res::kInterestPostOkButton)->isEnabled());
    dialog.control<QLineEdit>(res::kInterestPostSummary)->setText("季度利息");
    dialog.OnCommand(res::kInterestPostOkButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    std::string date, summary;
    dialog.GetResults(date, summary);
    EXPECT_EQ(date, "20060305");
    EXPECT_EQ(summary, "季度利息");
}

}  // namespace
}  // namespace bookstest
