// The program from start to exit for a person without any data: the log-on dialog offers to create
// a year file, the new file is logged on to as the administrator, another operator logs on from the
// system menu, and the exit ends the log.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "admin/new_year_file_dlg.h"
#include "app/zw_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "res/logon_ids.h"
#include "res/menu_ids.h"
#include "shell/frame_fixture.h"
#include "shell/logon_dlg.h"
#include "shell/logon_file_list.h"
#include "shell/logon_fixture.h"
#include "shell/main_frame.h"

namespace {

using Texts = std::vector<std::string>;

// The accounting application whose end of the process is only recorded.
class NewcomerApp : public CZwApp {
  public:
    NewcomerApp() { SetProgramNames(); }
    std::optional<int> endedWith;

  protected:
    void EndProcess(int code) override { endedWith = code; }
};

// Creates the year 2006 from the log-on dialog and opens it as the administrator.
void CreateAndOpenTheFirstYear(std::vector<std::string>& listed) {
    logontest::AnswerWhenOpen<CLogOnDlg>([&listed](CLogOnDlg& logOn) {
        logontest::AnswerWhenOpen<CNewYearFileDlg>([](CNewYearFileDlg& newYear) {
            newYear.control<QLineEdit>(res::kNewYearYear)->setText("2006");
            newYear.control<QPushButton>(res::kIdOk)->click();
            newYear.control<QPushButton>(res::kIdCancel)->click();
        });
        logOn.control<QPushButton>(res::kLogOnNew)->click();
        auto* files = logOn.control<CLogOnFileList>(res::kLogOnFiles);
        for (int i = 0; i < files->GetItemCount(); ++i)
            listed.push_back(files->GetItemText(i, 2));
        logOn.control<QPushButton>(res::kIdOk)->click();
    });
}

TEST(NewcomerStart, CreatesAYearFileLogsOnChangesOperatorAndEndsTheLogAtExit) {
    shelltest::TemporaryHome folders;
    NewcomerApp app;
    logontest::ScopedHome home(app);
    const std::string file = home.dataFolder() + "2006.yqd";
    platform::ScopedScriptedPrompt prompt;
    prompt.queueAnswer(platform::Answer::Yes);  // create the file here
    std::vector<std::string> listed;
    CreateAndOpenTheFirstYear(listed);
    ASSERT_TRUE(app.InitInstance({}));

    EXPECT_EQ(listed, Texts{file});
    EXPECT_EQ(prompt.texts(), (Texts{"真的要在：\n" + home.dataFolder() + "\n位置下建立2006年的数据文件吗？",
                                     "年度文件“" + file + "” 创建成功！"}));
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "管理员(101)");
    EXPECT_TRUE(app.HasPermission("0001"));
    EXPECT_EQ(app.GetMainFrame()->windowTitle().toStdString(),
              "Quibra财务软件(A4.2增强简)：××单位(" + file + ")");
    EXPECT_TRUE(app.IsTemplateBoxVisible());

    // Operator 102, with a password now, logs on from the system menu.
    logontest::SetPassword(file, "102", "x1");
    logontest::AnswerWhenOpen<CLogOnDlg>([](CLogOnDlg& logOn) {
        logOn.control<QComboBox>(res::kLogOnOperators)->setCurrentIndex(1);
        logOn.control<QLineEdit>(res::kLogOnPassword)->setText("x1");
        logOn.control<QPushButton>(res::kIdOk)->click();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdLogOn));
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "×××(102)");

    app.GetMainFrame()->close();
    app.ExitInstance();
    EXPECT_EQ(logontest::LogEntries(home.dataFolder() + "2006_yqd.slg"),
              (Texts{"1 0 操作员：管理员(101) 开始工作", "1 0 操作员：管理员(101) 结束工作",
                     "1 0 操作员：×××(102) 开始工作", "1 1 操作员：×××(102) 结束工作"}));
    EXPECT_FALSE(app.endedWith);
    // The next start remembers the file and the operator.
    EXPECT_EQ(platform::Registry::user().readString(app.GetRegistryKey(), "DataDir"), file);
    EXPECT_EQ(platform::Registry::user().readString(app.GetRegistryKey(), "Opno"), "102");
}

TEST(NewcomerStart, AReLogOnWhoseFileIsGoneEndsTheProgramWithItsStateStored) {
    shelltest::TemporaryHome folders;
    NewcomerApp app;
    logontest::ScopedHome home(app);
    const std::string file = home.dataFolder() + "2006.yqd";
    platform::ScopedScriptedPrompt prompt;
    prompt.queueAnswer(platform::Answer::Yes);
    std::vector<std::string> listed;
    CreateAndOpenTheFirstYear(listed);
    ASSERT_TRUE(app.InitInstance({}));
    app.GetWindowPlaces().SaveRect(815, {10, 20, 300, 400});
    std::filesystem::remove(file);

    // The dialog finds nothing to offer and is cancelled: the previous file cannot be opened again.
    logontest::AnswerWhenOpen<CLogOnDlg>([](CLogOnDlg& logOn) { logOn.reject(); });
    app.ExecuteCommand(res::kCmdLogOn);
    EXPECT_EQ(app.endedWith, 0);
    EXPECT_EQ(prompt.lastText(), "该文件不存在！");
    EXPECT_EQ(logontest::LogEntries(home.dataFolder() + "2006_yqd.slg"),
              (Texts{"1 0 操作员：管理员(101) 开始工作", "1 1 操作员：管理员(101) 结束工作"}));
    CSysCsRow settings(app.GetSettingsDatabase());
    EXPECT_EQ(settings.GetText(9001, 815), "10 20 300 400");
    EXPECT_NE(settings.GetText(1201, -1), "");  // the template box's place, as at every exit
}

}  // namespace
