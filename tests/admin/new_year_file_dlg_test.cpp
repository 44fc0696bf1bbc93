// Dialog 813: the years of a folder, creating a year with confirmation, deleting one.
#include "admin/new_year_file_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <memory>

#include "common/file_size_limit.h"
#include "common/other_program.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "ui/dialog_fixture.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Drives the dialog through its controls, found by resource id, and checks the listed years, the
// prompt texts and the files on disk after each action. The fixture makes an account set with 2006
// and 2007 and logs on, so a fresh dialog lists those two years. Questions are answered by a
// scripted prompt: a queued answer is used up by a question, and with none queued the question
// takes its default, No. The list control is read anew at each check, so it shows what the dialog
// displays and not what a test expects to have changed.
Texts Years(const CNewYearFileDlg& dialog) {
    Texts years;
    auto* list = dialog.control<QListWidget>(res::kNewYearList);
    for (int i = 0; i < list->count(); ++i)
        years.push_back(list->item(i)->text().toStdString());
    return years;
}

// Members are built in the order declared and destroyed in reverse: the account set takes the
// application, so app has to stay ahead of it.
struct NewYearFileDlgTest : ::testing::Test {
    test::TestApp app;
    test::TestDialogHost host;
    test::AccountSet set{app, 2006};

    // A fatal failure here makes googletest skip the test body, so no test runs without a log-on.
    void SetUp() override {
        set.addYear(2007);
        ASSERT_TRUE(set.logOn("101"));
    }
    QLineEdit* Edit(CNewYearFileDlg& dialog, int id) { return dialog.control<QLineEdit>(id); }
};

// The cases stand at the edges of the rule: 200 has three digits, 1989 is one below the limit,
// 2006 is already listed, while 1990 is the first year allowed and 2008 is free.
TEST_F(NewYearFileDlgTest, NewIsOfferedOnlyForAFourDigitYearNotListedFrom1990On) {
    CNewYearFileDlg dialog;
    dialog.show();
    EXPECT_EQ(Edit(dialog, res::kNewYearPath)->text().toStdString(), set.folder());
    EXPECT_EQ(Years(dialog), (Texts{"2006", "2007"}));
    auto* create = dialog.control<QPushButton>(res::kIdOk);
    const std::pair<const char*, bool> cases[] = {
        {"200", false}, {"1989", false}, {"2006", false}, {"1990", true}, {"2008", true},
    };
    for (const auto& [year, enabled] : cases) {
        SCOPED_TRACE(year);
        // Setting the text is enough: the button has to follow the edit box at once, without a
        // click or a change of focus.
        Edit(dialog, res::kNewYearYear)->setText(year);
        EXPECT_EQ(create->isEnabled(), enabled);
    }
}

// Goes through one dialog three times: a declined creation, a confirmed one in a folder that does
// not exist yet, and one with an unusable folder.
TEST_F(NewYearFileDlgTest, CreatingAskesFirstAndStaysOpenForTheNext) {
    test::TempFolder elsewhere("new");
    const std::string folder = elsewhere.file("甲公司");
    CNewYearFileDlg dialog;
    dialog.show();
    Edit(dialog, res::kNewYearPath)->setText(QString::fromStdString(folder));
    // The list follows the typed path, and a folder that does not exist simply has no years.
    EXPECT_TRUE(Years(dialog).empty());
    Edit(dialog, res::kNewYearYear)->setText("2008");
    platform::ScopedScriptedPrompt prompt;
    dialog.control<QPushButton>(res::kIdOk)->click();  // the question's default is No
    // Even the folder is made only after a Yes, so a declined question leaves the disk as it was.
    EXPECT_FALSE(fs::exists(folder));
    prompt.queueAnswer(platform::Answer::Yes);
    dialog.control<QPushButton>(res::kIdOk)->click();
    const std::string question = "真的要在：\n" + folder + "\n位置下建立2008年的数据文件吗？";
    // The question stands twice because the first click was declined. The texts show the folder as
    // typed, while CreatedFolder() adds the closing slash.
    EXPECT_EQ(prompt.texts(), (Texts{question, question, "年度文件“" + folder + "/2008.yqd” 创建成功！"}));
    EXPECT_EQ(prompt.messages()[0].defaultButton, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Years(dialog), Texts{"2008"});
    EXPECT_EQ(dialog.CreatedFolder(), folder + "/");
    EXPECT_EQ(dialog.CreatedYear(), "2008");
    // The emptied year box makes the dialog ready for the next year.
    EXPECT_EQ(Edit(dialog, res::kNewYearYear)->text(), "");

    prompt.clear();
    prompt.queueAnswer(platform::Answer::Yes);
    // The path plays no part in enabling the button: a click on a disabled button would do
    // nothing, yet here it leads to the message about the folder.
    Edit(dialog, res::kNewYearPath)->setText("relative");
    Edit(dialog, res::kNewYearYear)->setText("2009");
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(prompt.lastText(), "账套文件夹名无效！");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
}

// A new year that cannot be made says why, and leaves no file of the year behind.
TEST_F(NewYearFileDlgTest, AFailureToCreateSaysWhyAndLeavesNoFile) {
    struct Case {
        const char* label;
        // A shared_ptr<void> can hold faults of unrelated types and still destroys each as the
        // type it was made with.
        std::function<std::shared_ptr<void>()> fault;  // held while the year is created
        std::string message;
    };
    const std::string created = set.folder() + "/2008.yqd";
    const std::string source = set.folder() + "/2007.yqd";
    const Case cases[] = {
        {"disk refusing the new file's writes", [] { return std::make_shared<test::FileSizeLimit>(1024); },
         "创建年度文件“" + created +
             "” 失败！\n读写数据文件时发生输入输出错误（磁盘、网络或文件系统故障）！"},
        {"source held exclusively",
         [&] {
             // The other program is returned and not just used here, because its exclusive lock
             // must last until the click is over.
             auto other = std::make_shared<test::OtherProgram>(source);
             EXPECT_EQ(other->run("BEGIN EXCLUSIVE").substr(0, 2), "ok");
             return other;
         },
         "打开年度文件“" + source + "” 失败！\n数据文件正被其他程序使用！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CNewYearFileDlg dialog;
        dialog.show();
        Edit(dialog, res::kNewYearYear)->setText("2008");
        platform::ScopedScriptedPrompt prompt;
        prompt.queueAnswer(platform::Answer::Yes);
        {
            // The inner block ends the fault before the checks, so they look at the disk with
            // neither the limit nor the lock in force.
            const std::shared_ptr<void> fault = c.fault();
            dialog.control<QPushButton>(res::kIdOk)->click();
        }
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_FALSE(fs::exists(created));
        // SQLite keeps its rollback journal in a separate file beside the database, so its absence
        // needs a check of its own.
        EXPECT_FALSE(fs::exists(created + "-journal"));
        EXPECT_EQ(Years(dialog), (Texts{"2006", "2007"}));
    }
}

TEST_F(NewYearFileDlgTest, DeleteKeyDeletesAConfirmedYearButNeverTheOpenOne) {
    CNewYearFileDlg dialog;
    dialog.show();
    auto* list = dialog.control<QListWidget>(res::kNewYearList);
    platform::ScopedScriptedPrompt prompt;
    // Row 1 is 2007, as the years are listed in ascending order.
    list->setCurrentRow(1);
    test::pressKey(list, Qt::Key_Delete);  // No, the default
    EXPECT_TRUE(fs::exists(set.yearFile(2007)));
    prompt.queueAnswer(platform::Answer::Yes);
    test::pressKey(list, Qt::Key_Delete);
    EXPECT_FALSE(fs::exists(set.yearFile(2007)));
    EXPECT_EQ(Years(dialog), Texts{"2006"});

    list->setCurrentRow(0);
    // The Yes is given on purpose: 2006 then stays because the deletion itself is refused, not
    // because the question was declined.
    prompt.queueAnswer(platform::Answer::Yes);
    test::pressKey(list, Qt::Key_Delete);
    EXPECT_TRUE(fs::exists(set.yearFile(2006)));
    EXPECT_EQ(Years(dialog), Texts{"2006"});
    const std::string file = set.yearFile(2006);
    EXPECT_EQ(prompt.texts(),
              (Texts{set.yearFile(2007) + "\n真的要删除此年度数据文件吗？",
                     set.yearFile(2007) + "\n真的要删除此年度数据文件吗？",
                     file + "\n真的要删除此年度数据文件吗？", "删除年度数据文件：\n" + file + "\n失败！"}));
}

// Another program working in a year file: deleting it would leave that program writing into a file no
// longer in the folder. Refused while it is open there, deleted once it is closed.
TEST_F(NewYearFileDlgTest, AYearAnotherProgramHoldsIsNotDeleted) {
    CNewYearFileDlg dialog;
    dialog.show();
    auto* list = dialog.control<QListWidget>(res::kNewYearList);
    platform::ScopedScriptedPrompt prompt;
    const std::string file = set.yearFile(2007);
    {
        test::OtherProgram other(file);
        // SQLite may put off reading a database until the first statement, so a query is run to
        // make the other program really use the file. The 1 in the answer says that the file has
        // tables.
        ASSERT_EQ(other.run("SELECT count(*) > 0 FROM sqlite_master"), "ok,1");
        list->setCurrentRow(1);
        prompt.queueAnswer(platform::Answer::Yes);
        test::pressKey(list, Qt::Key_Delete);
        EXPECT_EQ(prompt.lastText(), "年度数据文件：\n" + file +
                                         "\n正被其他程序使用，不能删除！\n请其他程序退出该文件后再删除。");
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(Years(dialog), (Texts{"2006", "2007"}));
        // The refused deletion must not disturb the other program, which can still read its file.
        EXPECT_EQ(other.run("SELECT count(*) > 0 FROM sqlite_master"), "ok,1");
    }
    // The other program ended with the block above, so the same key and answer now succeed.
    list->setCurrentRow(1);
    prompt.queueAnswer(platform::Answer::Yes);
    test::pressKey(list, Qt::Key_Delete);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(Years(dialog), Texts{"2006"});
}

}  // namespace
