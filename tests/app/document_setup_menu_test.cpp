// The set-up menu inside a ledger document window of the running program: a stored voucher opened by
// its reviewer shows 设置 in the menu bar, its 凭证复核登账 reviews the voucher and F11 takes the
// review back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "app/zw_setup_commands.h"
#include "fixtures/started_app.h"
#include "forms/kw_template_list.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_view.h"
#include "res/ledger_ids.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"
#include "ui/dialog_fixture.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/voucher_store.h"

namespace {

using Strings = std::vector<std::string>;

// The accounting application whose log-on opens a fixture account set for the reviewer 103.
class StartedZwApp : public test::StartedApp<CZwApp> {
  public:
    StartedZwApp() { who = "103"; }
    void EndProcess(int /*code*/) override {}

    // Two accounts, the reviewer 103 with the rights to see, review and take a review back, and one
    // balanced voucher of the maker 102.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        for (const char* account : {"'1001','库存现金'", "'2001','短期借款'"})
            sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") + account +
                ",1,'0','0','','0',0,0,'','','')");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','复核员','')");
        for (const char* code : {"0114", "0116", "0117", "0118"})
            sql(std::string("Insert Into PWR(OPNO,PWR) Values('103','") + code + "')");
        CVoucherHead head;
        head.T = "20060110";
        head.TT = "01";
        head.CER = "0001";
        head.OPP = "102";
        ASSERT_EQ(InsertVoucherHead(head, &db), 1);
        CPzLine debit;
        debit.m_strSummary = "提现";
        debit.m_strAccount = "1001";
        debit.m_nDirection = 1;
        debit.m_dAmount = 100;
        CPzLine credit = debit;
        credit.m_strAccount = "2001";
        credit.m_nDirection = -1;
        InsertVoucherLines(head, {debit, credit}, &db);
    }
};

// The first item of the menu, its sub-menus included, that carries the command.
QAction* FindItem(const QMenu& menu, int id) {
    for (QAction* action : menu.actions()) {
        if (CommandIdOf(action) == id) return action;
        if (action->menu())
            if (QAction* found = FindItem(*action->menu(), id)) return found;
    }
    return nullptr;
}

TEST(DocumentSetupMenu, TheVoucherWindowsSetUpMenuReviewsAndF11TakesTheReviewBack) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    StartedZwApp app;
    ASSERT_TRUE(app.InitInstance({}));
    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    ASSERT_TRUE(ledger.OpenFormWithArg(100, 0, "01_0001"));
    QApplication::processEvents();
    auto* view = app.GetMainFrame()->findChild<CKwzwpzView*>();
    ASSERT_NE(view, nullptr);

    QMenuBar& bar = *app.GetMainFrame()->menuBar();
    QStringList titles;
    QMenu* setup = nullptr;
    for (QAction* action : bar.actions()) {
        titles << action->text();
        if (action->text() == QStringLiteral("设置(&S)")) setup = action->menu();
    }
    EXPECT_EQ(titles, (QStringList{"文件(&F)", "编辑(&E)", "设置(&S)", "查看(&V)", "窗口(&W)", "帮助(&H)"}));
    ASSERT_NE(setup, nullptr);
    for (const LedgerSetupCommand& command : LedgerSetupCommands())
        EXPECT_NE(FindItem(*setup, command.id), nullptr) << command.id;

    // The view answers the voucher's items: the reviewer may review, not yet take a review back.
    const auto reviewer = [&] {
        platform::Statement row(app.set->db(), "Select Coalesce(OPN,'') From CerDir Where CER='0001'");
        return row.step() ? row.text(0) : std::string("?");
    };
    QAction* review = FindItem(*setup, res::kCmdReviewVouchers);
    QAction* cancel = FindItem(*setup, res::kCmdCancelReview);
    ASSERT_TRUE(review && cancel);
    emit setup->aboutToShow();
    EXPECT_TRUE(review->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());
    emit bar.triggered(review);
    EXPECT_EQ(reviewer(), "103");
    EXPECT_EQ(view->Doc()->m_strReviewer, "复核员(103)");
    emit setup->aboutToShow();
    EXPECT_TRUE(cancel->isEnabled());

    test::pressKey(view, Qt::Key_F11);
    EXPECT_EQ(reviewer(), "");
    EXPECT_TRUE(prompt.messages().empty());
}

TEST(DocumentSetupMenu, TheLedgerTabListsTheProjectLedgersKindsAndItsVoucherIsTheProjectVoucher) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    StartedZwApp app;
    ASSERT_TRUE(app.InitInstance({}));
    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    CKwTemplateList& list = *ledger.GetTemplateList();
    Strings names;
    for (int row = 0; row < list.GetItemCount(); ++row)
        names.push_back(list.GetItemText(row, 0));
    EXPECT_EQ(names, (Strings{"记账凭证", "记账凭证汇总表", "分类账", "项目、单位明细账", "分类账记录搜索",
                              "余额及发生额表", "项目、单位明细表", "利息计算表",
                              "会计账簿与相关账簿余额对照表", "账户表", "固定资产卡片"}));
    ASSERT_TRUE(ledger.OpenFormWithArg(100, 0, "01_0001"));
    QApplication::processEvents();
    EXPECT_NE(app.GetMainFrame()->findChild<CCkView*>(), nullptr);
    EXPECT_NE(app.GetMainFrame()->findChild<CCkKjView*>(), nullptr);
}

}  // namespace
