// The backup and restore dialog's states as the user goes through them.
#include "admin/backup_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <filesystem>

#include "admin/backup_restore.h"
#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"

namespace {

namespace fs = std::filesystem;

struct BackupDialog : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(set.logOn());
        app.SetLogging(false);
        app.SetSettingsDatabase(
            std::make_unique<CDaoDatabase>(media.file("settings.db"), CDaoDatabase::OpenMode::Create));
        CreateSysCsTab(app.GetSettingsDatabase());
    }
    test::TestApp app;
    test::AccountSet set{app};
    test::TempFolder media{"media"};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(BackupDialog, UnloadThenCopyToTheChosenFolder) {
    CBackupDlg dialog(CBackupDlg::kBackup);
    dialog.show();
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kNothingUnloaded);
    dialog.OnCommand(res::kIdOk);
    ASSERT_EQ(dialog.GetState(), CBackupDlg::kUnloaded);
    EXPECT_TRUE(fs::exists(DumpPathOf(set.yearFile())));

    dialog.ChooseFolder(media.file("missing"));
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(prompt.lastText(), "“" + media.file("missing") + "/”不存在！");
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kUnloaded);

    dialog.ChooseFolder(media.path());
    EXPECT_EQ(dialog.GetTargetPath(), media.path() + "/" + dialog.GetDefaultName());
    EXPECT_EQ(CSysCsRow(app.GetSettingsDatabase()).GetText(9006, 1), media.path() + "/");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kCopied);
    EXPECT_TRUE(fs::exists(dialog.GetTargetPath()));
}

TEST_F(BackupDialog, RestoreListsUsableDumpsAndEndsReadyToLogOnAgain) {
    {
        CBackupDlg backup(CBackupDlg::kBackup);
        backup.show();
        backup.OnCommand(res::kIdOk);
        backup.ChooseFolder(media.path());
        backup.OnCommand(res::kIdOk);
        ASSERT_EQ(backup.GetState(), CBackupDlg::kCopied);
    }
    CBackupDlg dialog(CBackupDlg::kRestore);
    dialog.show();
    EXPECT_FALSE(dialog.control(res::kIdOk)->isEnabled());
    dialog.ChooseFolder(media.path());
    ASSERT_TRUE(dialog.control(res::kIdOk)->isEnabled());
    EXPECT_FALSE(dialog.control(res::kBackupBrowse)->isEnabled());
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog.control(res::kBackupFound))->count(), 1);
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.GetState(), CBackupDlg::kRestored);
    EXPECT_FALSE(dialog.control(res::kIdCancel)->isEnabled());
    EXPECT_EQ(qobject_cast<QPushButton*>(dialog.control(res::kIdOk))->text(), "&S.重新注册");
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
