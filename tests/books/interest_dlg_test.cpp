// Dialogs 866 and 867 on a year file.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <utility>

#include "books/interest_dlg.h"
#include "books_fixture.h"
#include "core/code_moves.h"
#include "ledger/account_subject_dlg.h"
#include "platform/database.h"
#include "res/books_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

namespace bookstest {
namespace {

TEST_F(BooksTest, InterestDialogConvertsTheRateAndAnswersTheParameters) {
    Accounts({{"1002"}, {"1002-01"}, {"2001"}});
    // The dialog closes itself at once when the year has no entries to compute on, so one reviewed
    // voucher has to exist before it is shown.
    Simple("01", "记01", "1002-01", 1, 100);
    CZwInterestDlg dialog(true, &db, "1002", "20060101", "20060331", 0, 0.3, 1, 0, 0, 0, 0, 1);
    dialog.show();
    // isVisible is false for any child of a dialog not yet shown, so this check means something
    // only after show().
    EXPECT_FALSE(dialog.control(res::kInterestOwnAccount)->isVisible());
    auto* kinds = dialog.control<QComboBox>(res::kInterestRateKind);
    kinds->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it. The daily 0.3 then shows as a yearly rate: 0.3 * 360 = 108.
    emit kinds->activated(2);
    EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestRate)->text(), "108");

    // The end becomes 20060101, the same day as the start. A period of no days is refused and the
    // dialog stays open for correction.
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
    // These start out different from the expected answers, so a value GetValues failed to write
    // would show up below.
    int debit = 0, equalMonth = 1, kind = 0;
    double rate = 0;
    dialog.GetValues(account, start, end, debit, equalMonth, rate, kind);
    EXPECT_EQ(account + " " + start + " " + end, "1002 20060101 20060331");
    EXPECT_EQ(debit, 1);
    EXPECT_EQ(equalMonth, 0);
    EXPECT_EQ(kind, 2);
    // The field shows the yearly 108, but the rate is answered per day, 108 / 360 = 0.3, together
    // with the kind it was shown in.
    EXPECT_NEAR(rate, 0.3, 1e-9);
    EXPECT_EQ(dialog.m_nDropZero, 1);
}

// The account the dialog shows (remembered from the last table, or typed) is the one it computes: B, another
// program, swaps 1002-1 (typed) with 1002-3 before 确认; the field follows to the new code and says so
// once, and the next 确认 answers it. A dialog opened after the swap, and a deleted account, are as shown.
// 1002-1 picked with 浏览 from the chooser's list is the account that list showed, B's swap landing
// while it is open.
TEST_F(BooksTest, InterestDialogFollowsTheAccountItShows) {
    using code_refs::CodeKind;
    using code_refs::Match;
    // A second connection to the same year file plays the other program. The code changes and the
    // notes describing them are committed in one transaction, so the dialog sees both or neither.
    // An empty target code means the account is deleted.
    const auto change = [this](std::initializer_list<std::pair<const char*, const char*>> moves) {
        CDaoDatabase b(db.name());
        platform::Transaction work(b);
        for (const auto& [from, to] : moves) {
            if (*to)
                b.execute(std::string("Update Subt Set KNO='") + to + "' Where KNO='" + from + "'",
                          platform::dbFailOnError);
            else
                b.execute(std::string("Delete From Subt Where KNO='") + from + "'", platform::dbFailOnError);
            code_moves::Note(&b, {{CodeKind::account, from, to, Match::subtree}});
        }
        work.commit();
    };
    // The order matters: 1002-1 must move away to 1002-8 before 1002-3 takes its code, or the two
    // accounts would meet under 1002-1. Afterwards 1002-1 still exists but is the former 1002-3,
    // so checking that the code exists could not reveal the change.
    const auto swap = [&] { change({{"1002-1", "1002-8"}, {"1002-3", "1002-1"}}); };
    const struct Case {
        const char* name;
        std::function<void()> before, between;  // B's change before the dialog opens, or after
        const char* told;                       // at the first 确认
        const char* field;                      // after it
        const char* answered;                   // the account the dialog answers at the last 确认
        bool chosen = false;  // picked with 浏览 in a dialog opened on 1002-3, `between` before the pick's OK
        const char* retyped = nullptr;  // what the user types before the last 确认, if anything
    } cases[] = {
        {"no change", {}, {}, "", "1002-1", "1002-1"},
        {"swapped while shown",
         {},
         swap,
         "科目“1002-1”已被其他操作员改为“1002-8”，窗口中已随之改为新的代码，请核对后再按“确认”。",
         "1002-8",
         "1002-8"},
        {"opened after the swap", swap, {}, "", "1002-1", "1002-1"},
        {"deleted while shown",
         {},
         [&] {
             change({{"1002-1", ""}});
         },
         "科目“1002-1”已被其他操作员删除，请核对后再按“确认”。",
         "1002-1",
         "1002-3",
         false,
         "1002-3"},
        {"chosen, swapped while the list is shown",
         {},
         swap,
         "科目“1002-1”已被其他操作员改为“1002-8”，窗口中已随之改为新的代码，请核对后再按“确认”。",
         "1002-8",
         "1002-8",
         true},
        {"chosen, no change", {}, {}, "", "1002-1", "1002-1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database. Accounts and vouchers are cleared so that the same chart
        // and 记01 can be stored again, and old move notes so that one case's swap cannot affect
        // the next. The notes table is cleared only if it exists, as it may not have been created
        // yet.
        Sql("Delete From Subt");
        Sql("Delete From P0");
        Sql("Delete From CerDir");
        if (TableExists(&db, code_moves::kTable)) Sql("Delete From KwCodeMove");
        Accounts({{"1002"}, {"1002-1"}, {"1002-3"}, {"2001"}});
        Simple("01", "记01", "1002-3", 1, 100);
        prompt.clear();
        // A move made before the dialog opens must not be applied to its account: 1002-1 then
        // already means the account now under that code.
        if (c.before) c.before();
        // Cases that pick from the chooser open on 1002-3, so an answer derived from 1002-1 can
        // come only from the pick.
        CZwInterestDlg dialog(true, &db, c.chosen ? "1002-3" : "1002-1", "20060101", "20060331", 0, 0.3, 1, 0,
                              0, 0, 0, 0);
        dialog.show();
        if (c.chosen) {
            // The answer is arranged before the browse command because the chooser is modal and
            // holds up the test until closed. The swap runs with the list already filled, so
            // selecting 1002-1 there means the account that had this code before the swap.
            test::answerModalWhenIdle<CZwSubtDlg>([&c](CZwSubtDlg& chooser) {
                if (c.between) c.between();
                chooser.CodeList().ClearSelection();
                chooser.CodeList().SelectItems({"1002-1"});
                chooser.OnCommand(res::kIdOk);
            });
            dialog.OnCommand(res::kInterestBrowse);
        } else if (c.between) {
            c.between();
        }
        dialog.OnCommand(res::kInterestOkButton);
        EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestAccount)->text().toStdString(), c.field);
        // A first 确认 that reported a change leaves the dialog open. The prompt is cleared so that
        // the second one can be seen to raise no message; the deleted account is first replaced by
        // typing 1002-3.
        if (dialog.result() != QDialog::Accepted) {
            prompt.clear();
            if (c.retyped) dialog.control<QLineEdit>(res::kInterestAccount)->setText(c.retyped);
            dialog.OnCommand(res::kInterestOkButton);
            EXPECT_EQ(prompt.lastText(), "");
        }
        std::string account, start, end;
        int debit = 0, equalMonth = 1, kind = 0;
        double rate = 0;
        dialog.GetValues(account, start, end, debit, equalMonth, rate, kind);
        // GetValues is read even if the dialog was not accepted, so an empty account stands in for
        // that case and cannot match the expected code.
        EXPECT_EQ(dialog.result() == QDialog::Accepted ? account : std::string(), c.answered)
            << prompt.lastText();
    }
}

// No voucher is stored, so show() itself reports and ends the dialog. Rejected is also a QDialog's
// result before it closes, which makes the message the more telling check.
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
    // The month is shown without its leading zero, while GetResults below still answers the
    // eight-digit 20060305.
    EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestPostMonth)->text(), "3");
    EXPECT_EQ(dialog.control<QLineEdit>(res::kInterestPostSummary)->text(), "利息");
    dialog.control<QLineEdit>(res::kInterestPostSummary)->clear();
    // Emptying the summary disables the OK button as the text changes, before any command is run.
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
