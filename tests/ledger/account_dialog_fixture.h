#pragma once
// The account dialogs opened offscreen over a year file whose operator may change accounts.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "core/month_calendar.h"
#include "ledger/opening_balance.h"
#include "ledger_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_dlg.h"

namespace ledgertest {

// test::answerModal for a dialog that turns the event loop while it opens (its please-wait window
// paints at once, under the wait cursor): the answer waits until the dialog is open and idle.
template <class Dialog>
void answerWhenOpen(std::function<void(Dialog&)> answer, int triesLeft = 500) {
    QTimer::singleShot(10, [answer, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal); dialog && !QApplication::overrideCursor()) {
            answer(*dialog);
        } else if (triesLeft > 0) {
            answerWhenOpen(answer, triesLeft - 1);
        } else {
            ADD_FAILURE() << "the expected modal dialog is not open";
            if (modal) modal->close();
        }
    });
}

struct AccountDialogTest : LedgerTest {
    test::TestDialogHost host;

    void SetUp() override {
        LedgerTest::SetUp();
        // Operator 102 with the rights to change accounts and opening balances.
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0111')");
        Sql("Insert Into PWR(OPNO,PWR) Values('102','0112')");
        ASSERT_TRUE(set.logOn("102"));
    }

    void Opening(const std::string& code, int f, double amount, double quantity = 0) {
        ASSERT_TRUE(CZwOpening(1).Save(code, f, quantity, amount, &db));
    }

    static QString Text(const CKwDlg& dialog, int id) {
        if (auto* edit = dialog.control<QLineEdit>(id)) return edit->text();
        return dialog.control(id)->property("text").toString();
    }
    static void SetText(const CKwDlg& dialog, int id, const char* text) {
        dialog.control<QLineEdit>(id)->setText(QString::fromUtf8(text));
    }
};

}  // namespace ledgertest
