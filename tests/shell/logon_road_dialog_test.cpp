// The log-on road through the real log-on dialog, started from remembered registry values: the
// operator it proposes, and the one it proposes again after the user chose another way.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "res/logon_ids.h"
#include "shell/logon_dlg.h"
#include "shell/logon_file_list.h"
#include "ui/dialog_fixture.h"

namespace {

std::string ProposedOperator(CLogOnDlg& dialog) {
    return dialog.control<QComboBox>(res::kLogOnOperators)->currentData().toString().toStdString();
}

TEST(LogOnRoadDialog, AReLogOnProposesTheOperatorChosenInTheDialogNotTheRemembered) {
    test::TestDialogHost host;
    test::TestApp app;
    logontest::ScopedHome home(app);
    // Two years of one account set; operator 103 has a password.
    const std::string folder = home.dataFolder() + "甲/";
    std::filesystem::create_directories(folder);
    for (int year : {2006, 2007}) {
        const std::string file = folder + std::to_string(year) + ".yqd";
        test::AccountSet::createYearFile(app, file, year);
        platform::Database(file).execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('103','出纳','pw')",
                                         platform::dbFailOnError);
    }
    // An earlier session logged on to 2007 as 102.
    CKwDataFile::SaveSettings({folder + "2007.yqd", "102", home.dataFolder(), 0, 1}, app.GetProgramName(),
                              app.GetVersionText());
    platform::ScopedScriptedPrompt prompt;
    prompt.queueAnswer(platform::Answer::Yes);  // upgrade the fresh file's data version

    // The user goes to 2006, picks 103, mistypes the password, then opens the file from its row.
    std::string proposed;
    logontest::AnswerWhenOpen<CLogOnDlg>([&proposed](CLogOnDlg& dialog) {
        proposed = ProposedOperator(dialog);
        dialog.control<QComboBox>(res::kLogOnYears)->setCurrentText("2006");
        auto* operators = dialog.control<QComboBox>(res::kLogOnOperators);
        operators->setCurrentIndex(operators->findData("103"));
        dialog.control<QLineEdit>(res::kLogOnPassword)->setText("px");
        dialog.control<QPushButton>(res::kIdOk)->click();
        dialog.control<QLineEdit>(res::kLogOnPassword)->setText("pw");
        dialog.control<CLogOnFileList>(res::kLogOnFiles)->OpenItem();
    });
    ASSERT_TRUE(app.LogOn(false));
    EXPECT_EQ(proposed, "102");
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "出纳(103)");
    EXPECT_EQ(app.GetDataFile().GetYear(), 2006);

    // 操作环境注册: 103 again, in this file and in the other year's.
    std::string again;
    std::string inOtherYear;
    logontest::AnswerWhenOpen<CLogOnDlg>([&again, &inOtherYear](CLogOnDlg& dialog) {
        again = ProposedOperator(dialog);
        dialog.control<QComboBox>(res::kLogOnYears)->setCurrentText("2007");
        inOtherYear = ProposedOperator(dialog);
        dialog.reject();
    });
    EXPECT_TRUE(app.LogOn(true));
    EXPECT_EQ(again, "103");
    EXPECT_EQ(inOtherYear, "103");
    EXPECT_EQ(prompt.texts(), (std::vector<std::string>{"操作员口令不正确！",
                                                        "这是低版本软件创建的数据文件，要升级数据吗？"}));
}

}  // namespace
