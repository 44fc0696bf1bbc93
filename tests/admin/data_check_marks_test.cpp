// The data-relationship check's list of marks generated vouchers left in the inventory file, reached
// from the program's menu: a purchase still marked by a voucher the year file no longer holds is
// listed (kept as it was when the year file's record of generated vouchers was built) and freed.
#include <gtest/gtest.h>

#include <QPushButton>

#include "admin/data_check_dlg.h"
#include "admin/data_check_marks_dlg.h"
#include "app/zw_app.h"
#include "fixtures/account_set.h"
#include "generator/inventory_file.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "res/menu_ids.h"
#include "shell/logon_fixture.h"
#include "ui/list_ctrl.h"

namespace {

struct ProgramApp : CZwApp {
    ProgramApp() {
        SetProgramNames();
        RegisterModuleTypes();
    }
};

struct DataCheckMarks : ::testing::Test {
    void SetUp() override {
        source = CreateInventoryFile(set.folder() + "/2006.CHD");
        source->execute(
            "Insert Into GdDir(GNO,Yw,PTT,TT,CER,STT,SCER) Values('000001','0','03','03','0001','','')",
            platform::dbFailOnError);
        source->execute("Insert Into P3(GNO,Yw,PTT,TT,CER) Values('000001','0','03','03','0001')",
                        platform::dbFailOnError);
    }

    platform::ScopedScriptedPrompt prompt;
    ProgramApp app;
    test::AccountSet set{app};
    std::unique_ptr<CDaoDatabase> source;
};

TEST_F(DataCheckMarks, APurchaseMarkedByAVoucherThatIsGoneIsListedAndClearedFromTheMenu) {
    ASSERT_TRUE(set.logOn("102"));
    logontest::AnswerWhenOpen<CDataCheckDlg>([this](CDataCheckDlg& dialog) {
        logontest::AnswerWhenOpen<CDataCheckMarksDlg>([this](CDataCheckMarksDlg& marks) {
            ASSERT_EQ(marks.StaleList().GetItemCount(), 1);
            EXPECT_EQ(marks.StaleList().GetItemText(0, 0), "购货单");
            EXPECT_EQ(marks.StaleList().GetItemText(0, 1), "000001");
            EXPECT_EQ(marks.StaleList().GetItemText(0, 2), "03_0001");
            EXPECT_EQ(marks.StaleList().GetItemText(0, 3), "（无，原标记保留）");
            // Which mark, in the user's words.
            EXPECT_EQ(marks.StaleList().GetItemText(0, 4), "单据及其明细上的凭证号");
            EXPECT_EQ(marks.UnnamedList().GetItemCount(), 0);
            // Wide enough for its columns.
            int columns = 0;
            for (int c = 0; c < marks.StaleList().GetColumnCount(); ++c)
                columns += marks.StaleList().GetColumnWidth(c);
            EXPECT_GE(marks.width(), columns);
            auto* clear = marks.control<QPushButton>(res::kMarksClear);
            ASSERT_NE(clear, nullptr);
            ASSERT_TRUE(clear->isEnabled());
            clear->click();  // nothing selected
            EXPECT_EQ(prompt.lastText(), "请先选择要改正凭证标记的单据！");
            marks.StaleList().SetItemSelected(0, true);
            prompt.queueAnswer(platform::Answer::Yes);
            clear->click();
            EXPECT_EQ(prompt.lastText(),
                      "真的要改正这 1 项单据上的凭证标记吗？\n有生成凭证的改记该凭证，没有的清除标记。");
            EXPECT_EQ(marks.StaleList().GetItemCount(), 0);
            EXPECT_FALSE(clear->isEnabled());
            marks.reject();
        });
        auto* button = dialog.control<QPushButton>(res::kDataCheckMarks);
        ASSERT_NE(button, nullptr);
        button->click();
        dialog.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdDataCheck));
    EXPECT_EQ(GetSqlText(source.get(), "Select Group_Concat(TT||'_'||CER) From P3"), "_");
    EXPECT_EQ(GetSqlText(source.get(), "Select Group_Concat(TT||'_'||CER) From GdDir"), "_");
}

}  // namespace
