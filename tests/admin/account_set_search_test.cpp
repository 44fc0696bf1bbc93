// The account-set search: which folders qualify, which are walked, and a search that can be stopped.
#include "admin/account_set_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QLineEdit>
#include <QListWidget>

#include "admin/account_set_search_dlg.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"
#include "platform/scripted_prompt.h"
#include "res/admin_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_folder_dlg.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Runs the account-set search over a small folder tree built afresh for each test, first through
// the search functions and then through the two dialogs that use them. SetUp puts two year files
// in "a", one in "c/d" and a handful of near misses in "b", so a full search has to return two
// folders. The dialog tests drive the same tree through control ids, with the prompt answering the
// questions that come up.
struct Search : ::testing::Test {
    // Year files: "a" a sound account set, "b" only files that do not count, "c/d" a nested set.
    void SetUp() override {
        for (const char* sub : {"a", "b", "c/d", "e"})
            fs::create_directories(root.file(sub));
        fs::copy_file(set.yearFile(), root.file("a/2006.yqd"));
        fs::copy_file(set.addYear(2007), root.file("a/2007.YQD"));
        fs::copy_file(set.yearFile(), root.file("c/d/2006.yqd"));
        // Each file in "b" misses by one thing: five digits in the name, another extension, a
        // leading dot, no write permission, or content that is no database.
        fs::copy_file(set.yearFile(), root.file("b/20061.yqd"));
        fs::copy_file(set.yearFile(), root.file("b/2006.mdb"));
        fs::copy_file(set.yearFile(), root.file("b/.206.yqd"));
        fs::copy_file(set.yearFile(), root.file("b/2005.yqd"));
        fs::permissions(root.file("b/2005.yqd"),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        std::ofstream(root.file("b/abcd.yqd")) << "not a database";
        // The link points back at the root, so a walk that followed it would meet "a" and "c/d"
        // again below "e/loop".
        fs::create_directory_symlink(root.path(), root.file("e/loop"));
    }
    test::TestApp app;
    test::AccountSet set{app};
    test::TempFolder root{"search"};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(Search, OnlyFoldersWithUsableYearFilesQualify) {
    std::atomic<bool> stop{false};
    Texts visited;
    // The root is given with a trailing slash, yet the paths expected back have no doubled one.
    // "c" holds no year file itself, so only "c/d" is listed for that branch.
    const Texts found = SearchAccountSets({root.path() + "/"}, "yqd", stop,
                                          {[&](const std::string& f) { visited.push_back(f); }, {}});
    EXPECT_EQ(found, (Texts{root.file("a"), root.file("c/d")}));
    EXPECT_EQ(std::ranges::count(visited, root.file("e/loop")), 0) << "links are not followed";
    // "2007.YQD" counts as year 2007, so the extension matches in either case.
    EXPECT_EQ(ListAccountSetYears(root.file("a"), "yqd"), (Texts{"2006", "2007"}));
    EXPECT_EQ(ListAccountSetYears(root.file("b"), "yqd"), Texts{});
}

TEST_F(Search, KernelFileSystemsAreSkippedUnlessChosen) {
    EXPECT_TRUE(IsSkippedFileSystem("/proc"));
    EXPECT_TRUE(IsSkippedFileSystem("/sys"));
    EXPECT_FALSE(IsSkippedFileSystem(root.path()));
    // The flag is set before the call, so the result is empty although the root holds two sets.
    std::atomic<bool> stop{true};
    EXPECT_EQ(SearchAccountSets({root.path()}, "yqd", stop), Texts{}) << "a stopped search walks nothing";
}

TEST_F(Search, TheDialogSearchesOffTheGuiThreadAndHandsBackAYearFile) {
    CNewAccountSetDlg dialog(true);
    dialog.show();
    qobject_cast<QLineEdit*>(dialog.control(1105))->setText(QString::fromStdString(root.path()));
    dialog.StartSearch();
    // The lists are filled by a search on another thread; reading them before this wait would race
    // with it.
    dialog.WaitForSearch();
    EXPECT_FALSE(dialog.IsSearching());
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.control(1105))->text().toStdString(), root.path())
        << "the chosen location comes back after the search";
    auto* folders = qobject_cast<QListWidget*>(dialog.control(1159));
    ASSERT_EQ(folders->count(), 2);
    folders->setCurrentRow(0);
    auto* years = qobject_cast<QListWidget*>(dialog.control(1162));
    ASSERT_EQ(years->count(), 2);
    // No year row is picked here, so the dialog's own choice is the later of the two years, and
    // the path keeps the file's upper-case extension.
    dialog.OnCommand(1009);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.YearFilePath(), root.file("a") + "/2007.YQD");
}

// 浏览 to a folder that is not there: 否 to creating it leaves 账套组位置 as it was, 是 takes the new one.
TEST_F(Search, BrowsingToAFolderNotCreatedKeepsTheLocation) {
    CNewAccountSetDlg dialog(true);
    dialog.show();
    auto* location = qobject_cast<QLineEdit*>(dialog.control(res::kSearchLocation));
    location->setText(QString::fromStdString(root.path()));
    const std::string missing = root.file("新账套组");
    // No has to come first: Yes creates the folder, and after that there would be nothing left to
    // ask.
    for (const auto answer : {platform::Answer::No, platform::Answer::Yes}) {
        SCOPED_TRACE(answer == platform::Answer::No ? "否" : "是");
        prompt.queueAnswer(answer);
        // Set up before the command, because the modal dialog blocks inside OnCommand until this
        // handler closes it.
        test::answerModal<CKwFolderDlg>([&](CKwFolderDlg& browse) {
            browse.control<QLineEdit>(res::kFolderPath)->setText(QString::fromStdString(missing));
            browse.OnCommand(res::kIdOk);
            if (browse.isVisible()) browse.reject();
        });
        dialog.OnCommand(res::kSearchBrowse);
        const std::string expected = answer == platform::Answer::No ? root.path() : missing;
        EXPECT_EQ(location->text().toStdString(), expected);
        EXPECT_EQ(fs::is_directory(missing), answer == platform::Answer::Yes);
    }
}

}  // namespace
