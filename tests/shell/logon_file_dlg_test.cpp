// The open-data-file dialog: a file named on the command line, its operators and the acceptance.
#include "shell/file_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "res/logon_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Entries are read by index in the box's own order, so comparing the result checks the sorting as
// well as the texts.
Texts Items(const QComboBox* box) {
    Texts items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i).toStdString());
    return items;
}

// Member order matters: home takes its registry key from app and moves HOME to a fresh folder
// before the host and the account set are built. Destruction runs in reverse, so home is restored
// while app still exists.
struct LogOnFileDlgTest : ::testing::Test {
    test::TestApp app;
    logontest::ScopedHome home{app};
    test::TestDialogHost host;
    test::AccountSet set{app, 2006};

    void SetUp() override {
        set.db().execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('99','出纳','abc')", platform::dbFailOnError);
        // Rows with Cs 9133 carry the data-version stamp. Only the 2006 file gets one here, so the
        // 2007 file added in a later test still counts as unstamped.
        set.db().execute("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9133,1,'0','5')",
                         platform::dbFailOnError);
        set.db().execute("UPDATE SYSTAB SET NA='甲公司'", platform::dbFailOnError);
    }
};

TEST_F(LogOnFileDlgTest, CommandLineFileIsShownAndAShortOperatorCodeLogsOnThatOperator) {
    platform::ScopedScriptedPrompt prompt;
    Texts shown;
    int selected = -1;
    // The answer has to be scheduled before LogOn, which blocks in the modal dialog; the timer
    // then fires inside that dialog's event loop. The locals captured by reference outlive it
    // because LogOn returns within this test.
    logontest::AnswerWhenOpen<CKwzwFileDlg>([&](CKwzwFileDlg& dialog) {
        // List and selection are copied before the script changes them, so the checks after LogOn
        // see the dialog as it opened.
        shown = Items(dialog.control<QComboBox>(res::kPanelOperators));
        selected = dialog.control<QComboBox>(res::kPanelOperators)->currentIndex();
        EXPECT_EQ(dialog.windowTitle(), "打开Quibra财务数据文件");
        EXPECT_EQ(dialog.control<QLabel>(res::kPanelYear)->text(), "2006");
        EXPECT_EQ(dialog.control<QLabel>(res::kPanelUnitName)->text(), "甲公司");
        EXPECT_EQ(dialog.control<QLineEdit>(res::kFileNameEdit)->text().toStdString(), set.yearFile());
        dialog.control<QComboBox>(res::kPanelOperators)->setCurrentIndex(0);
        // One letter off the stored abc: accept must refuse with a message and leave the dialog
        // open for the second try.
        dialog.control<QLineEdit>(res::kPanelPassword)->setText("abd");
        dialog.accept();
        EXPECT_EQ(prompt.texts(), Texts{"操作员口令不正确！"});
        EXPECT_TRUE(dialog.isVisible());
        dialog.control<QLineEdit>(res::kPanelPassword)->setText("abc");
        dialog.accept();
    });
    app.SetCommandLineFile(set.yearFile());
    ASSERT_TRUE(app.LogOn(false));
    // In the numeric order of the codes, the code padded to three places.
    EXPECT_EQ(shown, (Texts{" 99  出纳", "101  管理员", "102  ×××"}));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(app.GetDataFile().GetOperatorText(), "出纳(99)");
    EXPECT_EQ(app.GetDataFile().GetDialogMode(), 1);
    EXPECT_EQ(logontest::LogEntries(logontest::LogFileOf(set, 2006)),
              (Texts{"1 0 操作员：出纳(99) 开始工作"}));
}

TEST_F(LogOnFileDlgTest, OnlyUsableYearFilesCanBeChosen) {
    const std::string filter = "Quibra财务数据文件(*.yqd)|*.yqd||";
    CKwzwFileDlg dialog("102", true, "yqd", set.yearFile(), filter);
    dialog.show();
    auto* operators = dialog.control<QComboBox>(res::kPanelOperators);
    EXPECT_EQ(operators->currentText(), "102  ×××");
    EXPECT_TRUE(operators->isEnabled());

    // Choosing a folder must leave both the shown name and the opened data file as they were.
    dialog.OnFileNameChange(set.folder());  // a folder
    EXPECT_EQ(dialog.control<QLineEdit>(res::kFileNameEdit)->text().toStdString(), set.yearFile());
    EXPECT_EQ(dialog.DataFile().GetFilePath(), set.yearFile());

    const std::string other = set.addYear(2007);
    platform::Database(other).execute("DELETE FROM OPR WHERE OPNO='102'", platform::dbFailOnError);
    dialog.OnFileNameChange(other);
    EXPECT_EQ(dialog.control<QLabel>(res::kPanelYear)->text(), "2007");
    EXPECT_EQ(Items(operators), (Texts{"101  管理员"}));
    // The dialog was built for operator 102, whom this file no longer has; nothing is selected
    // instead of the first entry, so the accept below is refused.
    EXPECT_EQ(operators->currentIndex(), -1);

    platform::ScopedScriptedPrompt prompt;
    dialog.accept();
    EXPECT_EQ(prompt.texts(), Texts{"没有选择操作员！"});
    operators->setCurrentIndex(0);
    dialog.control<QCheckBox>(res::kPanelNextWithLogOnDialog)->setChecked(true);
    prompt.queueAnswer(platform::Answer::Yes);  // the unstamped file is upgraded
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.DataFile().GetFilePath(), other);
    EXPECT_EQ(dialog.DataFile().GetOperatorCode(), "101");
    // The ticked box yields mode 0; the earlier test leaves it untouched and gets 1.
    EXPECT_EQ(dialog.DataFile().GetDialogMode(), 0);
}

}  // namespace
