// 凭证生成器... where a user looks for it: in the 设置 menu of a voucher window of the running program,
// enabled with the caret in the voucher's body, and opening the generator's document list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "app/zw_app.h"
#include "core/data_access.h"
#include "core/path_helpers.h"
#include "fixtures/started_app.h"
#include "forms/kw_template_list.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker_head_list_dlg.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "res/voucher_ids.h"
#include "shell/frame_fixture.h"
#include "shell/main_frame.h"
#include "shell/menu_builder.h"
#include "ui/dialog_fixture.h"
#include "vouchers/kwzwpz_view.h"

namespace {

// The program logged on as a bookkeeper who may run the generator, with a purchase generator in use
// over an empty inventory file beside the year file.
class GeneratorApp : public test::StartedApp<CZwApp> {
  public:
    GeneratorApp() { who = "103"; }
    void EndProcess(int /*code*/) override {}

    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','记账员','')");
        for (const char* code : {"0101", "0114", "0116", "0125"})
            sql(std::string("Insert Into PWR(OPNO,PWR) Values('103','") + code + "')");
        sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','0')");
        CreateInventoryFile(GetParentFolder(db.name()) + "/2006.CHD");
    }
};

using shelltest::FindItem;

TEST(GeneratorMenu, TheVoucherWindowsSetUpMenuRunsTheGeneratorFromTheBody) {
    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    GeneratorApp app;
    ASSERT_TRUE(app.InitInstance({}));
    auto& ledger = static_cast<CZwDataType&>(*app.GetDataTypes().front());
    CKwTemplateList& templates = *ledger.GetTemplateList();
    templates.ClearSelection();
    templates.SelectItem(templates.FindRow(100, 0));
    ledger.NewDocument();
    QApplication::processEvents();
    auto* view = app.GetMainFrame()->findChild<CKwzwpzView*>();
    ASSERT_NE(view, nullptr);

    QMenu* setup = nullptr;
    QMenuBar& bar = *app.GetMainFrame()->menuBar();
    for (QAction* action : bar.actions())
        if (action->text() == QStringLiteral("设置(&S)")) setup = action->menu();
    ASSERT_NE(setup, nullptr);
    QAction* generator = FindItem(*setup, res::kCmdVoucherGenerator);
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->text(), QStringLiteral("凭证生成器..."));

    // The caret in the head: grey; on a line of the body: enabled.
    KwCellPos head;
    head.area = "HEAD";
    view->SetCurrentCell(head);
    emit setup->aboutToShow();
    EXPECT_FALSE(generator->isEnabled());
    view->SetCurrentCell(KwCellPos{});
    emit setup->aboutToShow();
    EXPECT_TRUE(generator->isEnabled());

    bool opened = false;
    test::answerModal<CPzMakerGdListDlg>([&opened](CPzMakerGdListDlg& list) {
        opened = true;
        EXPECT_EQ(list.windowTitle(), QStringLiteral("购货单"));
        list.reject();
    });
    emit bar.triggered(generator);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
