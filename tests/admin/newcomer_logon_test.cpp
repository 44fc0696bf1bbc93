// A person without any data starts the program: the log-on dialog offers to create a year file,
// and the new file is logged on to as the administrator.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "admin/new_year_file_dlg.h"
#include "app/zw_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "res/logon_ids.h"
#include "shell/logon_dlg.h"
#include "shell/logon_fixture.h"
#include "ui/dialog_fixture.h"

TEST(NewcomerLogOn, CreatesAYearFileFromTheLogOnDialogAndLogsOnAsTheAdministrator) {
    CZwApp app;
    app.SetProgramNames();
    logontest::ScopedHome home(app);
    test::TestDialogHost host;
    ASSERT_TRUE(app.OpenSettingsDatabase(home.path() + "/drov.PST"));
    const std::string file = home.dataFolder() + "2006.yqd";
    platform::ScopedScriptedPrompt prompt;
    prompt.queueAnswer(platform::Answer::Yes);  // create the file here
    std::vector<std::string> listed;

    logontest::AnswerWhenOpen<CLogOnDlg>([&](CLogOnDlg& logOn) {
        EXPECT_EQ(logOn.control<QLineEdit>(res::kLogOnFolder)->text().toStdString(), home.dataFolder());
        EXPECT_EQ(logOn.control<QTreeWidget>(res::kLogOnFiles)->topLevelItemCount(), 0);
        logontest::AnswerWhenOpen<CNewYearFileDlg>([&](CNewYearFileDlg& newYear) {
            newYear.control<QLineEdit>(res::kNewYearYear)->setText("2006");
            newYear.control<QPushButton>(res::kIdOk)->click();
            newYear.control<QPushButton>(res::kIdCancel)->click();
        });
        logOn.control<QPushButton>(res::kLogOnNew)->click();
        auto* files = logOn.control<QTreeWidget>(res::kLogOnFiles);
        for (int i = 0; i < files->topLevelItemCount(); ++i)
            listed.push_back(files->topLevelItem(i)->text(2).toStdString());
        logOn.control<QPushButton>(res::kIdOk)->click();
    });
    ASSERT_TRUE(app.LogOn(false));

    EXPECT_EQ(listed, std::vector<std::string>{file});
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{
                                  "真的要在：\n" + home.dataFolder() + "\n位置下建立2006年的数据文件吗？",
                                  "年度文件“" + file + "” 创建成功！"}));
    EXPECT_EQ(app.GetDataFile().GetFilePath(), file);
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "管理员(101)");
    EXPECT_TRUE(app.HasPermission("0001"));
    EXPECT_EQ(logontest::LogEntries(home.dataFolder() + "2006_yqd.slg"),
              std::vector<std::string>{"1 0 操作员：管理员(101) 开始工作"});
}
