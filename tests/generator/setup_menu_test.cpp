#include <gtest/gtest.h>

#include "app/zw_app.h"
#include "fixtures/account_set.h"
#include "generator/pz_maker_link_dlg.h"
#include "generator/pz_maker_select_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "platform/scripted_prompt.h"
#include "res/ledger_ids.h"
#include "ui/dialog_fixture.h"

namespace {

TEST(GeneratorSetupMenu, TheThreeItemsOpenTheirDialogs) {
    platform::ScopedScriptedPrompt prompt;
    CZwApp app;
    app.SetProgramNames();
    app.RegisterModuleTypes();
    test::AccountSet set(app);
    ASSERT_TRUE(set.logOn("102"));
    for (int id : {res::kCmdGeneratorSources, res::kCmdGeneratorLinks, res::kCmdSelectGenerator})
        EXPECT_TRUE(app.QueryCommand(id).IsEnabled()) << id;
    int opened = 0;
    test::answerModalWhenIdle<CPzMakerSourceDlg>([&opened](CPzMakerSourceDlg& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), "设置凭证生成器的数据源文件");
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorSources));
    test::answerModalWhenIdle<CPzMakerLinkDlg>([&opened](CPzMakerLinkDlg& d) {
        ++opened;
        EXPECT_EQ(d.windowTitle(), "设置凭证生成器的数据关联");
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorLinks));
    test::answerModalWhenIdle<CPzMakerSelectDlg>([&opened](CPzMakerSelectDlg& d) {
        ++opened;
        EXPECT_EQ(d.List().GetItemCount(), 9);
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdSelectGenerator));
    EXPECT_EQ(opened, 3);
}

}  // namespace
