// The log-on dialog 815 on a group folder of account sets.
#include "shell/logon_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>

#include "common/other_program.h"
#include "logon_fixture.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_read_error.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "res/logon_ids.h"
#include "shell/logon_file_list.h"
#include "ui/dialog_fixture.h"

namespace {

using Texts = std::vector<std::string>;

Texts Items(const QComboBox* box) {
    Texts items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(box->itemText(i).toStdString());
    return items;
}

Texts Column(const CKwListCtrl* list, int column) {
    Texts texts;
    for (int i = 0; i < list->GetItemCount(); ++i)
        texts.push_back(list->GetItemText(i, column));
    return texts;
}

// A group folder with the account sets of two units: unit A keeps 2004, unit B 2007.
struct LogOnDlgTest : ::testing::Test {
    test::TestApp app;
    test::TestDialogHost host;
    test::TempFolder group{"group"};
    std::string fileA = group.file("a/2004.yqd");
    std::string fileB = group.file("b/2007.yqd");

    void SetUp() override {
        std::filesystem::create_directories(group.file("a"));
        std::filesystem::create_directories(group.file("b"));
        test::AccountSet::createYearFile(app, fileA, 2004);
        test::AccountSet::createYearFile(app, fileB, 2007);
        platform::Database b(fileB);
        b.execute("UPDATE SYSTAB SET NA='乙公司', KJ='王五'", platform::dbFailOnError);
        b.execute("UPDATE OPR SET PSD='secret' WHERE OPNO='102'", platform::dbFailOnError);
    }
    ~LogOnDlgTest() override { std::filesystem::current_path(std::filesystem::temp_directory_path()); }

    static QComboBox* Years(CLogOnDlg& dialog) { return dialog.control<QComboBox>(res::kLogOnYears); }
    static QComboBox* Operators(CLogOnDlg& dialog) { return dialog.control<QComboBox>(res::kLogOnOperators); }
    static CLogOnFileList* Files(CLogOnDlg& dialog) {
        return dialog.control<CLogOnFileList>(res::kLogOnFiles);
    }
};

TEST_F(LogOnDlgTest, YearsFromTheFolderAndTheFilesAndOperatorsOfTheChosenYear) {
    CLogOnDlg dialog("", "", group.path());
    dialog.show();
    // Every year between the smallest and the largest found; this year lies beyond them.
    EXPECT_EQ(Items(Years(dialog)), (Texts{"2004", "2005", "2006", "2007"}));
    EXPECT_EQ(Years(dialog)->currentText(), "2007");
    EXPECT_EQ(Column(Files(dialog), 0), Texts{"乙公司"});
    EXPECT_EQ(Column(Files(dialog), 1), Texts{"王五"});
    EXPECT_EQ(Column(Files(dialog), 2), Texts{fileB});
    EXPECT_EQ(Items(Operators(dialog)), (Texts{"101 管理员", "102 ×××"}));
    EXPECT_EQ(Operators(dialog)->currentIndex(), 1);
    EXPECT_FALSE(dialog.control<QLabel>(res::kLogOnClock)->text().isEmpty());
    // The list chooses, never edits: open is its first command, allowed on the one selected row.
    std::vector<int> commands;
    for (QAction* action : Files(dialog)->ContextMenu().actions())
        commands.push_back(action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(std::vector<int>(commands.begin(), commands.begin() + 3),
              (std::vector<int>{res::kCmdOpen, 0, res::kCmdInvertSelection}));
    EXPECT_TRUE(Files(dialog)->IsCommandEnabled(res::kCmdOpen));

    Years(dialog)->setCurrentIndex(1);  // 2005: no file
    EXPECT_EQ(Files(dialog)->GetItemCount(), 0);
    EXPECT_EQ(Operators(dialog)->count(), 0);
    EXPECT_FALSE(Files(dialog)->IsCommandEnabled(res::kCmdOpen));
    platform::ScopedScriptedPrompt prompt;
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(prompt.texts(), Texts{"未选择年度文件！"});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(LogOnDlgTest, PreselectedFileAndOperatorAreChosenAndEnterInThePasswordPressesOk) {
    CLogOnDlg dialog("101", fileA, group.path());
    dialog.SetListStyle(res::kViewList);
    dialog.show();
    EXPECT_EQ(Files(dialog)->GetViewStyle(), res::kViewList);
    EXPECT_EQ(Years(dialog)->currentText(), "2004");
    EXPECT_EQ(Column(Files(dialog), 2), Texts{fileA});
    EXPECT_EQ(Operators(dialog)->currentText(), "101 管理员");
    dialog.control<QCheckBox>(res::kLogOnNextWithFileDialog)->setChecked(true);

    platform::ScopedScriptedPrompt prompt;
    prompt.queueAnswer(platform::Answer::No);
    auto* password = dialog.control<QLineEdit>(res::kLogOnPassword);
    password->setFocus();
    test::pressKey(password, Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), Texts{"这是低版本软件创建的数据文件，要升级数据吗？"});
    EXPECT_TRUE(dialog.isVisible());
    prompt.queueAnswer(platform::Answer::Yes);
    test::pressKey(password, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CKwDataFile& chosen = dialog.DataFile();
    EXPECT_EQ(chosen.GetFilePath(), fileA);
    EXPECT_EQ(chosen.GetOperatorCode(), "101");
    EXPECT_EQ(chosen.GetRootFolder(), group.path());
    EXPECT_EQ(chosen.GetDialogMode(), 1);
    EXPECT_EQ(dialog.GetListStyle(), res::kViewList);
    EXPECT_EQ(std::filesystem::current_path(), group.file("a"));
}

// A folder typed or pasted into its field is listed at Return or 打开, and nothing is opened then: the
// set selected in the folder listed before is not the one the user named. The next 打开 opens the set
// chosen in the folder named.
TEST_F(LogOnDlgTest, AFolderTypedOrPastedIsListedAndOnlyTheSetChosenThereIsOpened) {
    for (const bool pasted : {false, true}) {
        SCOPED_TRACE(pasted ? "pasted, then 打开" : "typed, then Return in the field");
        CLogOnDlg dialog("101", fileB, group.file("b"));
        dialog.show();
        ASSERT_EQ(Column(Files(dialog), 2), Texts{fileB});
        platform::ScopedScriptedPrompt prompt;
        auto* folder = dialog.control<QLineEdit>(res::kLogOnFolder);
        folder->setFocus();
        folder->selectAll();
        if (pasted) {
            QApplication::clipboard()->setText(QString::fromStdString(" " + group.file("a") + "\n"));
            folder->paste();
            dialog.control<QPushButton>(res::kIdOk)->click();
        } else {
            test::typeText(folder, group.file("a"));
            test::pressKey(folder, Qt::Key_Return);
        }
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.texts(), Texts{}) << "nothing was opened";
        EXPECT_EQ(folder->text().toStdString(), group.file("a"));
        EXPECT_EQ(Column(Files(dialog), 2), Texts{fileA});
        EXPECT_EQ(Years(dialog)->currentText(), "2004");

        // The data of an earlier version are brought up to date at the first opening.
        if (!pasted) prompt.queueAnswer(platform::Answer::Yes);
        dialog.control<QPushButton>(res::kIdOk)->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.DataFile().GetFilePath(), fileA);
        EXPECT_EQ(dialog.DataFile().GetRootFolder(), group.file("a"));
    }
}

// The choice is one check box with its text, not a box with a label that the layout may part.
TEST_F(LogOnDlgTest, TheFileDialogChoiceIsOneCheckBoxCarryingItsText) {
    CLogOnDlg dialog("101", fileA, group.path());
    dialog.show();
    EXPECT_EQ(dialog.control<QCheckBox>(res::kLogOnNextWithFileDialog)->text(),
              QStringLiteral("&G.下次用文件\n对话框打开"));
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("对话框打开")));
}

TEST_F(LogOnDlgTest, RefusalsKeepTheDialogOpen) {
    struct Case {
        const char* label;
        const char* stamp;  // a data-version row of 2007, or ""
        int operatorIndex;
        const char* password;
        Texts messages;
    };
    const Case cases[] = {
        {"wrong password", "(9133,1,'0','5')", 1, "secre", {"操作员口令不正确！"}},
        {"higher data version", "(9133,1,'0','6')", 1, "secret", {"这是高版本软件创建的数据文件,不能打开！"}},
        {"no operator", "(9133,1,'0','5')", -1, "", {"未选择操作员！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        platform::Database b(fileB);
        b.execute("DELETE FROM SysCsTab WHERE Cs=9133", platform::dbFailOnError);
        b.execute(std::string("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES") + c.stamp,
                  platform::dbFailOnError);
        CLogOnDlg dialog("102", fileB, group.path());
        dialog.show();
        Operators(dialog)->setCurrentIndex(c.operatorIndex);
        dialog.control<QLineEdit>(res::kLogOnPassword)->setText(c.password);
        platform::ScopedScriptedPrompt prompt;
        dialog.control<QPushButton>(res::kIdOk)->click();
        EXPECT_EQ(prompt.texts(), c.messages);
        EXPECT_TRUE(dialog.isVisible());
    }
}

// A year file another program holds when the dialog opens is listed as held; 打开 names it while it is
// held, and reads the list again once it is free, so the user can choose its operator and log on.
TEST_F(LogOnDlgTest, AFileHeldByAnotherProgramIsListedAndReadAgainAtOpen) {
    {
        platform::Database b(fileB);  // this version's file: the log-on asks nothing about it
        b.execute("DELETE FROM SysCsTab WHERE Cs=9133", platform::dbFailOnError);
        b.execute("INSERT INTO SysCsTab(Cs,CsN,CsNa,CsVal) VALUES(9133,1,'0','5')", platform::dbFailOnError);
    }
    auto other = std::make_unique<test::OtherProgram>(fileB);
    ASSERT_EQ(other->run("BEGIN EXCLUSIVE").substr(0, 2), "ok");
    CLogOnDlg dialog("102", fileB, group.path());
    dialog.show();
    EXPECT_EQ(Years(dialog)->currentText(), "2007");
    EXPECT_EQ(Column(Files(dialog), 0), Texts{"（正被其他程序使用）"});
    EXPECT_EQ(Column(Files(dialog), 2), Texts{fileB});
    EXPECT_EQ(Operators(dialog)->count(), 0);
    platform::ScopedScriptedPrompt prompt;
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(prompt.texts(), Texts{std::string(platform::kDataFileUnreadable) + "\n文件：" + fileB});
    EXPECT_TRUE(dialog.isVisible());

    other.reset();
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(prompt.texts().size(), 1u) << "the list is read again without a word";
    EXPECT_EQ(Column(Files(dialog), 0), Texts{"乙公司"});
    EXPECT_EQ(Items(Operators(dialog)), (Texts{"101 管理员", "102 ×××"}));
    EXPECT_EQ(Operators(dialog)->currentIndex(), 1);
    dialog.control<QLineEdit>(res::kLogOnPassword)->setText("secret");
    dialog.control<QPushButton>(res::kIdOk)->click();
    EXPECT_EQ(prompt.texts().size(), 1u) << prompt.lastText();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.DataFile().GetOperatorCode(), "102");
}

// The file the dialog opens on (the one just worked on, at a re-log-on) held by another program, in a
// year before the latest: the dialog still opens on its year and lists it as held.
TEST_F(LogOnDlgTest, TheFileItOpensOnHeldIsListedInItsOwnYear) {
    test::OtherProgram other(fileA);
    ASSERT_EQ(other.run("BEGIN EXCLUSIVE").substr(0, 2), "ok");
    CLogOnDlg dialog("102", fileA, group.path());
    dialog.show();
    EXPECT_EQ(Years(dialog)->currentText(), "2004");
    EXPECT_EQ(Column(Files(dialog), 0), Texts{"（正被其他程序使用）"});
    EXPECT_EQ(Column(Files(dialog), 2), Texts{fileA});
    EXPECT_EQ(Operators(dialog)->count(), 0);
}

TEST_F(LogOnDlgTest, OnlyTheAdministratorAndAnotherCodePreselectedLeavesNoOperatorChosen) {
    platform::Database(fileA).execute("DELETE FROM OPR WHERE OPNO<>'101'", platform::dbFailOnError);
    CLogOnDlg dialog("102", fileB, group.path());
    dialog.show();
    Years(dialog)->setCurrentIndex(0);  // 2004, whose file has the administrator alone
    EXPECT_EQ(Items(Operators(dialog)), Texts{"101 管理员"});
    EXPECT_EQ(Operators(dialog)->currentIndex(), -1);
}

}  // namespace

namespace {

// The clock keeps one width whatever the time shows, the buttons keep theirs, and the file list
// starts in the details view.
TEST_F(LogOnDlgTest, ClockAndButtonsKeepTheirWidthsAndTheListShowsDetails) {
    CLogOnDlg dialog("", "", group.path());
    dialog.resize(900, 500);
    dialog.show();
    QApplication::processEvents();
    auto* clock = dialog.control<QLabel>(res::kLogOnClock);
    EXPECT_EQ(clock->minimumWidth(), clock->maximumWidth());
    EXPECT_GE(clock->width(), clock->fontMetrics().horizontalAdvance(clock->text()));
    // Every part of the time has its two digits: "02时29分07秒", never "2时29分 7秒".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}年\\d\\d月\\d\\d日  \\d\\d时\\d\\d分\\d\\d秒$"))
                    .match(clock->text())
                    .hasMatch())
        << clock->text().toStdString();
    auto* cancel = dialog.control<QPushButton>(res::kIdCancel);
    EXPECT_LE(cancel->width(), cancel->sizeHint().width() + 2);
    EXPECT_EQ(Files(dialog)->GetViewStyle(), res::kViewReport);
}

}  // namespace
