// The set-up menu inside a ledger document window of the running program: a stored voucher opened by
// its reviewer shows 设置 in the menu bar, its 凭证复核登账 reviews the voucher and F11 takes the
// review back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/zw_app.h"
#include "app/zw_setup_commands.h"
#include "fixtures/ledger_year_test.h"
#include "fixtures/started_program.h"
#include "fixtures/stored_voucher.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_template_list.h"
#include "generator/pz_maker_kind_dlg.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_book_view.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_view.h"
#include "res/ledger_ids.h"
#include "res/project_ids.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"
#include "ui/dialog_fixture.h"
#include "vouchers/kwzwpz_view.h"

namespace {

using Strings = std::vector<std::string>;

// The accounting application whose log-on opens a fixture account set for the reviewer 103.
class StartedZwApp : public test::StartedProgram {
  public:
    StartedZwApp() { who = "103"; }

    // Three accounts, the reviewer 103 with the rights to see, review and take a review back (and those
    // of the project and unit set-up), and one balanced voucher of the maker 102.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        for (const char* account : {"'1001','库存现金'", "'2001','短期借款'"})
            sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") + account +
                ",1,'0','0','','0',0,0,'','','')");
        // Payables kept by unit, for the project and unit detail ledger.
        sql("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('2202','应付账款',2,'a','0','',0,0,0,'','','1')");
        sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂','')");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','复核员','')");
        for (const char* code : {"0101", "0112", "0114", "0116", "0117", "0118", "0140", "0141"})
            sql(std::string("Insert Into PWR(OPNO,PWR) Values('103','") + code + "')");
        test::StoreVoucher(
            db, "20060110", "0001",
            {test::VoucherLine("1001", 1, 100, 0, "提现"), test::VoucherLine("2001", -1, 100, 0, "提现")});
    }
};

// The document window's "设置(&S)" in the menu bar; null when there is none.
QMenu* SetupMenu(const QMenuBar& bar) {
    for (QAction* action : bar.actions())
        if (action->text() == QStringLiteral("设置(&S)")) return action->menu();
    return nullptr;
}

using shelltest::FindItem;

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

// The windows of the project frame carry menu 316 as their "设置(&S)", its project and unit items
// greyed (they need every window closed); the balance comparison keeps the ledger's menu 309.
TEST(DocumentSetupMenu, ProjectWindowsCarryTheProjectSetUpMenuAndTheComparisonTheLedgers) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    StartedZwApp app;
    ASSERT_TRUE(app.InitInstance({}));
    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    QMenuBar& bar = *app.GetMainFrame()->menuBar();
    const auto hasItems = [&](std::span<const LedgerSetupCommand> commands) {
        QMenu* setup = SetupMenu(bar);
        if (!setup) return false;
        for (const LedgerSetupCommand& command : commands)
            if (!FindItem(*setup, command.id)) return false;
        return true;
    };

    ASSERT_TRUE(ledger.OpenFormWithArg(100, 0, "01_0001"));
    QApplication::processEvents();
    EXPECT_TRUE(hasItems(LedgerSetupCommands()));
    EXPECT_TRUE(hasItems(ProjectSetupCommands()));
    // The operator holds 0112, 0140 and 0141, yet with a window open every project and unit item is
    // greyed: a conversion under an open voucher would leave its breakdown with old codes.
    QAction* units = FindItem(*SetupMenu(bar), res::kCmdUnits);
    ASSERT_NE(units, nullptr);
    QMenu* projectMenu = qobject_cast<QMenu*>(units->associatedObjects().value(0));
    ASSERT_NE(projectMenu, nullptr);
    emit projectMenu->aboutToShow();
    for (const LedgerSetupCommand& command : ProjectSetupCommands())
        EXPECT_FALSE(FindItem(*projectMenu, command.id)->isEnabled()) << command.id;
    // The attached table (F6) answers 项目科目 and 单位或部门 itself.
    CCkpzChild* child = nullptr;
    for (QWidget* widget : app.GetMainFrame()->findChildren<QWidget*>())
        if (auto* frame = dynamic_cast<CCkpzChild*>(widget)) child = frame;
    ASSERT_NE(child, nullptr);
    child->SwitchPane();
    emit projectMenu->aboutToShow();
    for (const LedgerSetupCommand& command : ProjectSetupCommands()) {
        const bool own = command.id == res::kCmdUnits || command.id == res::kCmdProjectSubjects;
        EXPECT_EQ(FindItem(*projectMenu, command.id)->isEnabled(), own) << command.id;
    }
    bool ran = false;
    test::answerModal<CCkDwDlg>([&ran](CCkDwDlg& directory) {
        ran = true;
        directory.reject();
    });
    emit bar.triggered(units);
    EXPECT_TRUE(ran);

    ASSERT_TRUE(ledger.OpenForm(260, 0, {"2202", "", "", "001"}));
    QApplication::processEvents();
    ASSERT_NE(app.GetMainFrame()->findChild<CCkBookView*>(), nullptr);
    EXPECT_TRUE(hasItems(ProjectSetupCommands()));

    CKwDocTemplate* comparison = ledger.FindTemplate(110);
    ASSERT_NE(comparison, nullptr);
    test::answerModal<CPzMakerKindDlg>([](CPzMakerKindDlg& conditions) { conditions.accept(); });
    ASSERT_NE(comparison->OpenFormItem(comparison->Items().front(), 1, true, false), nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(hasItems(LedgerSetupCommands()));
    ASSERT_NE(SetupMenu(bar), nullptr);
    EXPECT_EQ(FindItem(*SetupMenu(bar), res::kCmdProjectSubjects), nullptr);
}

}  // namespace
