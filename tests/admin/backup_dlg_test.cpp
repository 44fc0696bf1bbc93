// The backup and restore dialog's states as the user goes through them, and the file box of a
// restore.
#include "admin/backup_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "admin/backup_restore.h"
#include "common/file_size_limit.h"
#include "common/other_program.h"
#include "common/second_process_lock.h"
#include "core/kw_mdb_bak.h"
#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_read_error.h"
#include "res/admin_ids.h"
#include "ui/dialog_fixture.h"

namespace {

namespace fs = std::filesystem;

// Takes the backup and restore dialog through its states by sending it commands, and checks the
// state, the prompts and the files after each step. A backup needs OK twice, once to unload the
// year file into a dump and once to copy that dump to the chosen folder. A restore lists the dumps
// of a folder and also takes OK twice, to restore and then to leave. The settings database lies in
// the media folder and carries the folder choice from one dialog to the next.
struct BackupDialog : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        app.SetLogging(false);
        app.SetSettingsDatabase(
            std::make_unique<CDaoDatabase>(media.file("settings.db"), CDaoDatabase::OpenMode::Create));
        // The chosen folder is stored in this table, so it must exist before a dialog is used.
        CreateSysCsTab(app.GetSettingsDatabase());
    }
    test::TestApp app;
    test::AccountSet set{app};
    test::TempFolder media{"media"};
    platform::ScopedScriptedPrompt prompt;

    // Unloads the year file and copies the dump into the media folder, which the settings then name.
    void BackUpToMedia() {
        // The order matters: the first OK unloads, ChooseFolder sets the target, and the second OK
        // copies.
        CBackupDlg backup(CBackupDlg::kBackup);
        backup.show();
        backup.OnCommand(res::kIdOk);
        backup.ChooseFolder(media.path());
        backup.OnCommand(res::kIdOk);
        // A failed ASSERT leaves only this helper, not the calling test; backupPath then stays
        // empty.
        ASSERT_EQ(backup.GetState(), CBackupDlg::kCopied);
        backupPath = backup.GetTargetPath();
    }
    QComboBox& Found(CBackupDlg& dialog) {
        return *qobject_cast<QComboBox*>(dialog.control(res::kBackupFound));
    }
    std::string Tips(CBackupDlg& dialog) {
        return qobject_cast<QPlainTextEdit*>(dialog.control(res::kBackupTips))->toPlainText().toStdString();
    }
    std::string backupPath;
};

TEST_F(BackupDialog, UnloadThenCopyToTheChosenFolder) {
    CBackupDlg dialog(CBackupDlg::kBackup);
    dialog.show();
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kNothingUnloaded);
    dialog.OnCommand(res::kIdOk);
    ASSERT_EQ(dialog.GetState(), CBackupDlg::kUnloaded);
    EXPECT_TRUE(fs::exists(DumpPathOf(set.yearFile())));

    // Choosing a missing folder is accepted at first and refused by the next OK. The state stays
    // kUnloaded, so another folder can be tried without unloading again.
    dialog.ChooseFolder(media.file("missing"));
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "“" + media.file("missing") + "/”不存在！");
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kUnloaded);

    dialog.ChooseFolder(media.path());
    EXPECT_EQ(dialog.GetTargetPath(), media.path() + "/" + dialog.GetDefaultName());
    // The folder is stored as soon as it is chosen, before anything is copied, and with a closing
    // slash.
    EXPECT_EQ(CSysCsRow(app.GetSettingsDatabase()).GetText(9006, 1), media.path() + "/");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kCopied);
    EXPECT_TRUE(fs::exists(dialog.GetTargetPath()));
}

TEST_F(BackupDialog, ACopyCutShortKeepsTheOlderBackupWhole) {
    CBackupDlg dialog(CBackupDlg::kBackup);
    dialog.show();
    dialog.OnCommand(res::kIdOk);
    ASSERT_EQ(dialog.GetState(), CBackupDlg::kUnloaded);
    dialog.ChooseFolder(media.path());
    // Stands at the very path the copy is going to, so a copy written straight into the target
    // would destroy it.
    std::ofstream(dialog.GetTargetPath(), std::ios::binary) << "an older backup";
    prompt.queueAnswer(platform::Answer::Yes);  // 覆盖它吗？
    {
        test::FileSizeLimit limit(64);  // the disk fills in the middle of the copy
        dialog.OnCommand(res::kIdOk);
    }
    EXPECT_EQ(prompt.lastText(), DiskFullText(dialog.GetTargetPath()));
    EXPECT_NE(dialog.GetState(), CBackupDlg::kCopied);
    std::ifstream kept(dialog.GetTargetPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an older backup");
    // Two entries means that the broken copy left no partial file beside the older backup.
    EXPECT_EQ(std::distance(fs::directory_iterator(media.path()), fs::directory_iterator()),
              2);  // + settings.db
}

// The disk fills while the dump is written: the user reads that the disk is full and no dump is left.
TEST_F(BackupDialog, AnUnloadOntoAFullDiskSaysSo) {
    CBackupDlg dialog(CBackupDlg::kBackup);
    dialog.show();
    const std::string dump = DumpPathOf(set.yearFile());
    {
        // The limit covers the first OK, which writes the dump, so the message names the dump and
        // not a backup target.
        test::FileSizeLimit limit(64);
        dialog.OnCommand(res::kIdOk);
    }
    EXPECT_EQ(prompt.lastText(), DiskFullText(dump));
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kNothingUnloaded);
    EXPECT_FALSE(fs::exists(dump));
}

// Another program holds the year file: while it changes it, the dump reads the committed rows, every
// one; while it holds the file for itself the dump cannot read and says why.
TEST_F(BackupDialog, AnUnloadBesideAnotherProgramsLock) {
    CDaoDatabase& db = *app.GetYearDatabase();
    db.execute("CREATE TABLE Other(TX TEXT)", platform::dbFailOnError);
    // The row is committed by another process before any lock is taken, so both cases must still
    // find it at the end.
    ASSERT_EQ(test::OtherProgram(db.name()).run("INSERT INTO Other VALUES('他人的凭证')"), "ok");
    const struct {
        test::LockKind kind;
        CBackupDlg::State state;
        const char* message;  // "" for none
    } cases[] = {
        {test::LockKind::Write, CBackupDlg::kUnloaded, ""},
        {test::LockKind::Exclusive, CBackupDlg::kNothingUnloaded, platform::kDataFileUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Both cases share the prompt and the dump path; a message or dump left from the first
        // would falsify the second.
        prompt.clear();
        fs::remove(DumpPathOf(set.yearFile()));
        CBackupDlg dialog(CBackupDlg::kBackup);
        dialog.show();
        {
            test::SecondProcessLock lock(db.name(), c.kind);
            ASSERT_TRUE(lock.held());
            // Shortens the wait for the lock so that the refused case ends soon. The longer wait
            // is put back below because the connection is used again.
            db.setBusyTimeout(50);
            dialog.OnCommand(res::kIdOk);
        }
        db.setBusyTimeout(5000);
        EXPECT_EQ(dialog.GetState(), c.state);
        if (*c.message)
            EXPECT_EQ(prompt.lastText(), c.message);
        else
            EXPECT_TRUE(prompt.texts().empty()) << prompt.lastText();
        // A refused unload must leave no dump behind, not even an incomplete one.
        EXPECT_EQ(fs::exists(DumpPathOf(set.yearFile())), c.state == CBackupDlg::kUnloaded);
        EXPECT_EQ(GetSqlText(&db, "SELECT TX FROM Other"), "他人的凭证");
    }
}

TEST_F(BackupDialog, RestoreListsTheDumpsOfTheFolderItNamesAndEndsReadyToLogOnAgain) {
    BackUpToMedia();
    CBackupDlg dialog(CBackupDlg::kRestore);
    dialog.show();
    // Nobody chose a folder in this dialog; it comes from the settings that the backup wrote.
    EXPECT_EQ(dialog.GetFolder(), media.path() + "/");
    ASSERT_EQ(Found(dialog).count(), 1);
    EXPECT_EQ(Found(dialog).currentText().toStdString(), backupPath);
    ASSERT_TRUE(dialog.control(res::kIdOk)->isEnabled());
    EXPECT_TRUE(dialog.control(res::kBackupBrowse)->isEnabled());
    // The stored time keeps its tab before "日"; the tips show it without.
    EXPECT_TRUE(
        std::regex_search(Tips(dialog), std::regex("备份时间：\\d{4}年\\d+月\\d+日\\d+时\\d+分\r?\n")))
        << Tips(dialog);

    // A folder without dumps empties the list and takes back the restore.
    fs::create_directory(media.file("empty"));
    dialog.ChooseFolder(media.file("empty"));
    EXPECT_EQ(Found(dialog).count(), 0);
    EXPECT_FALSE(dialog.control(res::kIdOk)->isEnabled());
    dialog.ChooseFolder(media.path());
    // The list is rebuilt for each folder, so coming back gives one entry again and not a second
    // copy of it.
    ASSERT_EQ(Found(dialog).count(), 1);
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kRestored);
    // Once the data are replaced there is no way back: Cancel is disabled, and the same OK button
    // now closes the dialog as accepted.
    EXPECT_FALSE(dialog.control(res::kIdCancel)->isEnabled());
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.control(res::kIdOk))->text(), "&S.重新注册");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(BackupDialog, TheFileBoxOpensInTheNamedFolderAndARestoreTakesTheUsableFileChosen) {
    BackUpToMedia();
    const std::string elsewhere = media.file("elsewhere");
    fs::create_directory(elsewhere);
    CBackupDlg dialog(CBackupDlg::kRestore);
    dialog.show();
    dialog.ChooseFolder(elsewhere);
    ASSERT_EQ(Found(dialog).count(), 0);

    // The name ends like a backup's, but the content is plain text.
    const std::string notABackup = media.file("notes" + app.GetDataExtension() + ".bak");
    { std::ofstream(notABackup) << "just text"; }
    // The unusable file goes first, which shows that its refusal leaves the dialog ready for a
    // second choice.
    for (const std::string& chosen : {notABackup, backupPath}) {
        std::string openedIn;
        test::answerModalWhenIdle<CCommonFileBox>([&](CCommonFileBox& box) {
            openedIn = box.directory().absolutePath().toStdString();
            box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString(chosen));
            // QFileDialog keeps accept protected while QDialog has it public; the call is virtual,
            // so the box still handles the typed name itself.
            static_cast<QDialog&>(box).accept();  // the box's Open button
        });
        dialog.OnCommand(res::kBackupFileBox);
        // GetFolder is read after the box has closed. Both chosen files lie in the media folder,
        // so this also checks that picking a file there does not move the dialog away from
        // "elsewhere".
        EXPECT_EQ(openedIn + "/", dialog.GetFolder());
    }
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"所选择源文件，不是可用备份件！"});
    // The named folder has no dumps, so this single entry is the file picked in the box.
    ASSERT_EQ(Found(dialog).count(), 1);
    EXPECT_EQ(Found(dialog).currentText().toStdString(), backupPath);
    ASSERT_TRUE(dialog.control(res::kIdOk)->isEnabled());
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kRestored);
}

}  // namespace
