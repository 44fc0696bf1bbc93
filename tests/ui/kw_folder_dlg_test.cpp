/*
 * Drives the folder dialog through its edit, its tree and the Return key, against real folders on
 * disk. The first test walks through the checks behind OK: answers are queued on a scripted prompt
 * before the key press, and the messages shown are read back after it. The other two follow the
 * link between the tree's current item and the path in the edit, first from the tree to the edit,
 * then from the given path to the tree.
 */
#include "ui/kw_folder_dlg.h"

#include <gtest/gtest.h>

#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <optional>

#include "dialog_fixture.h"
#include "platform/scripted_prompt.h"

namespace {

namespace fs = std::filesystem;

TEST(KwFolderDlg, OkChecksTheFolderAndOffersToCreateAMissingOne) {
    struct Case {
        const char* name;
        std::string path;  // "@" stands for the temporary folder
        std::optional<platform::Answer> answer;
        std::vector<std::string> messages;
        bool closes;
        // Whether the path is a directory once OK was pressed, which is how a created folder is
        // told from a declined one.
        bool folderAfter;
    };
    const std::string question = "文件夹“@/a/b”不存在，要创建它吗？";
    const Case cases[] = {
        {"empty path", "", {}, {"没有指定文件夹名！"}, false, false},
        {"asterisk", "@/a*", {}, {"文件名不能包含以下字母！\n\n\t/?*|<>\""}, false, false},
        {"existing file", "@/file.txt", {}, {"文件名已存在！"}, false, false},
        {"existing folder", "@", {}, {}, true, true},
        {"missing, created", "@/a/b", platform::Answer::Yes, {question}, true, true},
        {"missing, declined", "@/a/b", platform::Answer::No, {question}, true, false},
        {"cannot be created",
         "@/file.txt/b",
         platform::Answer::Yes,
         {"文件夹“@/file.txt/b”不存在，要创建它吗？", "创建文件夹失败！"},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder("folder");
        // The file serves two cases: as a name already taken, and as a parent under which no
        // folder can be made.
        std::ofstream(folder.file("file.txt")) << "x";
        const auto expand = [&](std::string text) {
            // Each search starts again at the front of the text, so the loop ends only if the
            // temporary path holds no "@" itself.
            for (auto at = text.find('@'); at != std::string::npos; at = text.find('@'))
                text.replace(at, 1, folder.path());
            return text;
        };
        // Host and prompt are declared before the dialog and therefore outlive it.
        test::TestDialogHost host;
        platform::ScopedScriptedPrompt prompt;
        if (c.answer) prompt.queueAnswer(*c.answer);

        CKwFolderDlg dialog(expand(c.path));
        dialog.show();
        auto* edit = dialog.control<QLineEdit>(res::kFolderPath);
        EXPECT_EQ(edit->text().toStdString(), expand(c.path));
        edit->setFocus();
        test::pressKey(edit, Qt::Key_Return);  // Enter presses OK

        std::vector<std::string> expected;
        for (const auto& text : c.messages)
            expected.push_back(expand(text));
        EXPECT_EQ(prompt.texts(), expected);
        for (const auto& message : prompt.messages()) {
            // Messages that offer nothing but OK must carry the stop icon; the question about
            // creating the folder is not held to that.
            if (message.buttons == platform::Buttons::Ok) {
                EXPECT_EQ(message.icon, platform::Icon::Stop);
            }
        }
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(dialog.GetPath(), expand(c.path));
        }
        if (!c.path.empty()) {
            EXPECT_EQ(fs::is_directory(expand(c.path)), c.folderAfter);
        }
    }
}

TEST(KwFolderDlg, SelectingAFolderInTheTreeShowsItsPath) {
    test::TempFolder folder("folder");
    fs::create_directories(folder.file("data"));
    test::TestDialogHost host;
    CKwFolderDlg dialog("/start");
    dialog.show();
    EXPECT_EQ(dialog.control<QLineEdit>(res::kFolderPath)->text(), QStringLiteral("/start"));

    auto* tree = dialog.control<QTreeView>(res::kFolderTree);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    // A current item set from code has to reach the edit just as a clicked one would.
    tree->setCurrentIndex(model->index(QString::fromStdString(folder.file("data"))));
    EXPECT_EQ(dialog.control<QLineEdit>(res::kFolderPath)->text().toStdString(), folder.file("data"));
}

TEST(KwFolderDlg, TheTreeOpensAtTheCurrentFolderWithTheWayThereExpanded) {
    test::TempFolder folder("folder");
    // The inner folder gives 组 something to expand.
    fs::create_directories(folder.file("组/2026"));
    test::TestDialogHost host;
    // The slash at the end must not keep the tree from finding the folder: the model gives its
    // path back without one.
    CKwFolderDlg dialog(folder.file("组") + "/");
    dialog.show();
    auto* tree = dialog.control<QTreeView>(res::kFolderTree);
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const QModelIndex current = tree->currentIndex();
    EXPECT_EQ(model->filePath(current).toStdString(), folder.file("组"));
    EXPECT_TRUE(tree->isExpanded(current));
    EXPECT_TRUE(tree->isExpanded(current.parent()));
    // The edit keeps the path as it was given.
    EXPECT_EQ(dialog.control<QLineEdit>(res::kFolderPath)->text().toStdString(), folder.file("组") + "/");
}

}  // namespace
