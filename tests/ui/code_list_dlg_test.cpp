// A code directory derived from CCodeListDlg over a real table: navigation, choosing, maintenance,
// and copy, cut and paste within a year file and across two.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include "core/clipboard_text.h"
#include "platform/clipboard.h"
#include "res/command_ids.h"
#include "ui/list_clipboard.h"

#include "code_directory_fixture.h"
#include "list_test_support.h"

namespace {

using test::AccountDirectory;
using test::CodeDirectoryTest;
using Strings = std::vector<std::string>;

// Walks the tree with the keyboard: Right enters the selected code if it has sub-codes, Left
// returns to the parent level and selects the code just left.
TEST_F(CodeDirectoryTest, NavigatesDownAndUpLevelByLevel) {
    AccountDirectory dialog(&db, kCodeBrowse);
    dialog.show();
    // Keys go to the view inside the list, the widget that would have the focus, so the list's own
    // key handling is tested too.
    QWidget* keys = &dialog.CodeList().CurrentView();
    EXPECT_EQ(dialog.Codes(), (Strings{"101", "102", "103"}));
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"101"});

    test::sendKey(keys, Qt::Key_Left);  // nothing above the top level
    EXPECT_EQ(dialog.CurrentCode(), "");
    test::sendKey(keys, Qt::Key_Right);
    EXPECT_EQ(dialog.CurrentCode(), "101");
    EXPECT_EQ(dialog.Codes(), (Strings{"101-1", "101-2"}));
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"101-1"});
    test::sendKey(keys, Qt::Key_Right);  // 101-1 has no sub-codes
    EXPECT_EQ(dialog.CurrentCode(), "101");

    // Open (Enter presses OK) on a code with sub-codes descends in browse mode.
    dialog.Select({"101-2"});
    test::sendKey(keys, Qt::Key_Return);
    EXPECT_EQ(dialog.CurrentCode(), "101-2");
    EXPECT_EQ(dialog.Codes(), Strings{"101-2-1"});
    EXPECT_TRUE(dialog.isVisible());

    // Two steps are needed, from 101-2 to 101 and from there to the top.
    test::sendKey(keys, Qt::Key_Left);
    test::sendKey(keys, Qt::Key_Left);
    EXPECT_EQ(dialog.CurrentCode(), "");
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"101"});  // the level just left

    // The menu holds the level moves before cut.
    const std::vector<int> menu = test::menuCommands(dialog.CodeList().ContextMenu(), false);
    // Compares entries 3 to 6 of the menu; the end iterator at 7 is not included.
    EXPECT_EQ(std::vector<int>(menu.begin() + 3, menu.begin() + 7),
              (std::vector<int>{res::kCmdDelete, res::kCmdBack, res::kCmdForward, res::kCmdCut}));
}

// In the choosing modes OK either closes with the selected code or, where that code is not
// allowed, goes one level down. The lowest-level mode accepts 101-2-1 but not 101-2; the free mode
// accepts 101 although it has sub-codes.
TEST_F(CodeDirectoryTest, ChoosersShowThePresetAndCloseOnTheCodeTheyAllow) {
    AccountDirectory lowest(&db, kCodeChooseLowest);
    // A preset without sub-codes opens the level it belongs to and is selected there.
    lowest.SetCurrentCode("101-1");
    lowest.show();
    EXPECT_EQ(lowest.Codes(), (Strings{"101-1", "101-2"}));
    EXPECT_EQ(lowest.SelectedCodes(), Strings{"101-1"});
    lowest.Select({"101-2"});
    lowest.OnCommand(res::kIdOk);  // has sub-codes: descends
    EXPECT_EQ(lowest.Codes(), Strings{"101-2-1"});
    EXPECT_TRUE(lowest.isVisible());
    // An invalid index is passed on purpose: the dialog acts on the selection, not on the index
    // the signal carries.
    emit lowest.CodeList().CurrentView().doubleClicked({});
    EXPECT_FALSE(lowest.isVisible());
    EXPECT_EQ(lowest.result(), QDialog::Accepted);
    EXPECT_EQ(lowest.CurrentCode(), "101-2-1");

    AccountDirectory withSubCodes(&db, kCodeChooseLowest);
    // A preset that has sub-codes cannot be the answer in this mode, so its children are shown
    // with the first one selected.
    withSubCodes.SetCurrentCode("101");
    withSubCodes.show();
    EXPECT_EQ(withSubCodes.Codes(), (Strings{"101-1", "101-2"}));
    EXPECT_EQ(withSubCodes.SelectedCodes(), Strings{"101-1"});

    AccountDirectory any(&db, kCodeChooseAny);
    any.SetCurrentCode("9999");  // does not exist: the top level
    any.show();
    EXPECT_EQ(any.CurrentCode(), "");
    // OK counts as the open command here, so refusing that command keeps the dialog from closing.
    any.refused = {res::kCmdOpen};
    any.OnCommand(res::kIdOk);
    EXPECT_TRUE(any.isVisible());
    any.refused.clear();
    any.OnCommand(res::kIdOk);
    EXPECT_FALSE(any.isVisible());
    EXPECT_EQ(any.CurrentCode(), "101");
}

// Covers the edit path of the fixture: a run of new codes, a rename and an error from the
// database.
TEST_F(CodeDirectoryTest, NewCodesOneAfterAnotherAndModify) {
    AccountDirectory dialog(&db, kCodeBrowse);
    dialog.show();
    dialog.Select({"103"});
    // New repeats until an edit is cancelled. Each round starts from the code just stored, hence
    // +103, +104 and +105, and the nullopt ends the run with two accounts added.
    dialog.edits = {std::pair{"104", "短期投资"}, std::pair{"105", "应收票据"}, std::nullopt};
    dialog.CodeList().SendCommand(res::kCmdNew);
    EXPECT_EQ(dialog.editedFrom, (Strings{"+103", "+104", "+105"}));
    EXPECT_EQ(dialog.Codes(), (Strings{"101", "102", "103", "104", "105"}));
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"105"});

    dialog.Select({"104", "105"});
    EXPECT_FALSE(dialog.CodeList().IsCommandEnabled(res::kCmdModify));  // exactly one
    dialog.Select({"104"});
    // The renamed code moves to its sorted place, behind 105, and stays selected there.
    dialog.edits = {std::pair{"109", "短期投资"}};
    dialog.CodeList().SendCommand(res::kCmdModify);
    EXPECT_EQ(dialog.Codes(), (Strings{"101", "102", "103", "105", "109"}));
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"109"});

    // An engine error that the edit lets through is shown; the dialog stays with the level as stored.
    dialog.engineError = true;
    // This answer is not used up, since the error is thrown before the queue is read; 106 must not
    // appear in the list.
    dialog.edits = {std::pair{"106", "应收账款"}};
    dialog.CodeList().SendCommand(res::kCmdNew);
    EXPECT_EQ(prompt.lastText(), "本次修改未能保存，已撤销：disk I/O error");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Codes(), (Strings{"101", "102", "103", "105", "109"}));
}

// Deletes a whole level from the middle outwards, then a mixed selection, and checks which row is
// selected after each step.
TEST_F(CodeDirectoryTest, DeleteReselectsAndLeavesAnEmptiedLevel) {
    Seed(db, {{"102-1", "工行"}, {"102-2", "建行"}, {"102-3", "农行"}});
    // A voucher line on 103 makes that account undeletable for the last part of the test.
    Use("103");
    AccountDirectory dialog(&db, kCodeBrowse);
    dialog.SetCurrentCode("102-2");
    dialog.show();
    QWidget* keys = &dialog.CodeList().CurrentView();

    // The answer serves one question; the deletions after it go ahead without a queued answer.
    prompt.queueAnswer(platform::Answer::No);
    test::sendKey(keys, Qt::Key_Delete);
    EXPECT_EQ(prompt.lastText(), "真的要删除吗？");
    EXPECT_EQ(dialog.Codes().size(), 3u);

    test::sendKey(keys, Qt::Key_Delete);  // 102-2: the item now at its index is selected
    EXPECT_EQ(dialog.Codes(), (Strings{"102-1", "102-3"}));
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"102-3"});
    test::sendKey(keys, Qt::Key_Delete);  // the last: the one before it
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"102-1"});
    test::sendKey(keys, Qt::Key_Delete);  // the level is empty: back to its parent
    EXPECT_EQ(dialog.CurrentCode(), "");
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"102"});

    // A code in use stays, and stays selected.
    dialog.Select({"102", "103"});
    test::sendKey(keys, Qt::Key_Delete);
    // One refused code does not hold up the rest of the selection: 102 is gone and 103 remains.
    EXPECT_EQ(dialog.Codes(), (Strings{"101", "103"}));
    EXPECT_EQ(dialog.SelectedCodes(), Strings{"103"});
    // Six seeded accounts and three under 102 make nine; three sub-codes and 102 itself were
    // deleted.
    EXPECT_EQ(Stored(db).size(), 5u);
}

// Copies two codes, one of them with a sub-code, and pastes the same clipboard content twice in
// different places.
TEST_F(CodeDirectoryTest, CopiedCodesArePastedUnderTheCurrentLevel) {
    AccountDirectory dialog(&db, kCodeBrowse);
    dialog.SetCurrentCode("101-1");
    dialog.show();
    dialog.Select({"101-1", "101-2"});
    // The clipboard keeps a copy after it is pasted, so the second paste below needs no new copy
    // command.
    dialog.CodeList().SendCommand(res::kCmdCopy);

    // Onto itself: a copy beside the original.
    dialog.Select({});
    dialog.CodeList().SendCommand(res::kCmdPaste);
    // 101-1 and 101-2 are taken, so the copies get the next free numbers on the level.
    EXPECT_EQ(dialog.Codes(), (Strings{"101-1", "101-2", "101-3", "101-4"}));
    EXPECT_EQ(dialog.SelectedCodes(), (Strings{"101-3", "101-4"}));

    // Under another level: the copied level is replaced by it.
    dialog.SetCurrentCode("102");
    // Set after show, the code is entered as a level even though 102 has no sub-codes yet. Here
    // 101-1 becomes 102-1, as the number is free.
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(dialog.Codes(), (Strings{"102-1", "102-2"}));
    EXPECT_EQ(dialog.SelectedCodes(), (Strings{"102-1", "102-2"}));
    // A copy beside its original gets a prefix on its name, but its sub-code 101-4-1 does not, nor
    // do the copies under 102. The branch below 101-2 is copied along both times.
    EXPECT_EQ(Stored(db), (Strings{"101:现金", "101-1:人民币", "101-2:美元", "101-2-1:现钞",
                                   "101-3:复件：人民币", "101-4:复件：美元", "101-4-1:现钞", "102:银行存款",
                                   "102-1:人民币", "102-2:美元", "102-2-1:现钞", "103:其他货币资金"}));
    EXPECT_TRUE(prompt.texts().empty());
}

// A cut code would be lost if it were moved below itself, so the dialog refuses that code and
// still moves the others.
TEST_F(CodeDirectoryTest, CutMovesOnceAndNeverIntoItsOwnBranch) {
    AccountDirectory dialog(&db, kCodeBrowse);
    dialog.show();
    dialog.Select({"101", "103"});
    dialog.CodeList().SendCommand(res::kCmdCut);
    dialog.SetCurrentCode("101");
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.texts(), Strings{"不能剪切：101"});
    // 101 stays where it is while 103 moves; having no parent level to replace, its whole code is
    // put below 101, giving 101-103.
    EXPECT_EQ(dialog.Codes(), (Strings{"101-1", "101-2", "101-103"}));
    EXPECT_FALSE(dialog.CodeList().IsCommandEnabled(res::kCmdPaste));  // the cut was read

    // Onto itself.
    dialog.Select({"101-1"});
    dialog.CodeList().SendCommand(res::kCmdCut);
    // A move to the level the code is already on is refused as well, where a copy would have
    // received a new number.
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.lastText(), "不能剪切：101-1");

    dialog.SetCurrentCode("102");
    dialog.Select({});
    // Writes the clipboard directly, as a cut that comes from this same file, so that the paste
    // takes the move path without a cut command before it.
    ui::WriteClipboardItems(0x204, true, db.name(), {"101-2"});
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(dialog.Codes(), Strings{"102-2"});
    // The move renames the branch: 101-2-1 follows as 102-2-1 and the table still has six rows.
    EXPECT_EQ(Stored(db), (Strings{"101:现金", "101-1:人民币", "101-103:其他货币资金", "102:银行存款",
                                   "102-2:美元", "102-2-1:现钞"}));
}

// A move rewrites rows within one database, so between two files even a cut is carried out as a
// copy and the source keeps its rows.
TEST_F(CodeDirectoryTest, PasteAcrossYearFilesIsACopy) {
    CDaoDatabase next(dir.file("2007.yqd"), CDaoDatabase::OpenMode::Create);
    CreateTables(next);
    // The target has its own 101 with another name; the final check shows that the paste leaves it
    // alone.
    Seed(next, {{"101", "库存现金"}});
    AccountDirectory from(&db, kCodeBrowse);
    AccountDirectory to(&next, kCodeBrowse);
    from.SetCurrentCode("101-2");
    from.show();
    to.show();
    // Entering 101 after show makes it the paste target although it is still empty.
    to.SetCurrentCode("101");  // the level the user went to

    from.Select({"101-2"});
    from.CodeList().SendCommand(res::kCmdCut);
    to.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(to.Codes(), Strings{"101-2"});
    EXPECT_EQ(Stored(next), (Strings{"101:库存现金", "101-2:美元", "101-2-1:现钞"}));
    EXPECT_EQ(Stored(db).size(), 6u);  // the source keeps its code
    // The cut is used up by the paste, even though nothing was removed from the source.
    EXPECT_FALSE(platform::clipboardHasFormat(0x204));

    // A source file that cannot be opened.
    ui::WriteClipboardItems(0x204, false, dir.file("gone.yqd"), {"101-1"});
    to.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.lastText(), "打开源数据库：" + dir.file("gone.yqd") + " 失败！");
    // The failed opening stops the paste before a row is written, so the three rows from the first
    // paste remain.
    EXPECT_EQ(Stored(next).size(), 3u);
}

// Voucher lines book to 103 directly. A sub-code below it would turn it into a parent that still
// carries lines of its own, so the paste is refused.
TEST_F(CodeDirectoryTest, NothingIsPastedUnderAUsedLowestLevelCode) {
    Use("103");
    AccountDirectory dialog(&db, kCodeBrowse);
    dialog.SetCurrentCode("101-1");
    dialog.show();
    dialog.Select({"101-1"});
    dialog.CodeList().SendCommand(res::kCmdCopy);
    dialog.SetCurrentCode("103");
    dialog.CodeList().SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.lastText(), "该项为最低级且已被引用，不能在此粘贴！");
    EXPECT_EQ(Stored(db).size(), 6u);

    // Here the command itself is refused: SendCommand returns false and no message appears, unlike
    // the refusal above.
    dialog.refused = {res::kCmdPaste};
    prompt.clear();
    // 102 is unused and would accept the paste, so only the refused command can be what stops it.
    dialog.SetCurrentCode("102");
    EXPECT_FALSE(dialog.CodeList().SendCommand(res::kCmdPaste));
    EXPECT_TRUE(prompt.texts().empty());
}

}  // namespace
