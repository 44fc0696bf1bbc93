#pragma once
// The account dialogs opened offscreen over a year file whose operator may change accounts.
#include <QCheckBox>
#include <QLineEdit>
#include <string>
#include <vector>

#include "core/month_calendar.h"
#include "ledger/opening_balance.h"
#include "ledger_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_dlg.h"

namespace ledgertest {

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
};

}  // namespace ledgertest
