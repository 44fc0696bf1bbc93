// The list control: enabling rules, keys, type-ahead, find, selection, clipboard and printing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <stdexcept>

#include "platform/clipboard.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/list_ids.h"
#include "ui/kw_dlg.h"
#include "ui/list_clipboard.h"
#include "ui/list_find_dlg.h"

#include "dialog_fixture.h"
#include "list_test_support.h"

namespace {

using test::RecordingList;
using Strings = std::vector<std::string>;

// 银行 stands in the names at 1, 2 and 3 but not at 0, and the names at 1 and 3 both begin with 中国,
// initials ZG. The searches below count on these positions, so a changed or reordered row changes
// their results.
const std::vector<std::pair<std::string, std::string>> kAccounts = {
    {"1001", "现金"}, {"1002", "中国银行"}, {"1003", "银行存款"}, {"1004", "中国工商银行"}};

// The base conditions of every list command in four states, as a table: one character per state,
// 1 where the command is enabled.
TEST(ListCommands, BaseConditionMatrix) {
    ui::ListCommandState empty;  // no items; the list's format on the clipboard; a find text
    empty.clipboardHasFormat = true;
    empty.hasFindText = true;
    ui::ListCommandState noneSelected;  // items, nothing selected, printable
    noneSelected.itemCount = 4;
    noneSelected.printable = true;
    ui::ListCommandState oneOfSingle = noneSelected;  // one selected in a single-selection list
    oneOfSingle.selectedCount = 1;
    oneOfSingle.singleSelection = true;
    ui::ListCommandState twoSelected = noneSelected;  // two selected, a find text, not printable
    twoSelected.selectedCount = 2;
    twoSelected.hasFindText = true;
    twoSelected.printable = false;
    // The order here is the order of the characters in each string below.
    const ui::ListCommandState states[] = {empty, noneSelected, oneOfSingle, twoSelected};

    // Read a row across the states: select all, "0101", is off without items, on with nothing
    // selected, off in a single-selection list and on with two selected. Find next, "0001", needs
    // both items and a find text: the empty list has only the text, the middle two only the items.
    // Forward, "0010", is on with one item selected but not with two.
    const std::pair<int, const char*> expected[] = {
        {res::kCmdNew, "1111"},
        {res::kCmdOpen, "0011"},
        {res::kCmdModify, "0011"},
        {res::kCmdDelete, "0011"},
        {res::kCmdCut, "0011"},
        {res::kCmdCopy, "0011"},
        {res::kCmdPaste, "1000"},
        {res::kCmdSelectAll, "0101"},
        {res::kCmdInvertSelection, "0101"},
        {res::kCmdFind, "0111"},
        {res::kCmdFindNext, "0001"},
        {res::kCmdHelp, "1111"},
        {res::kCmdCalculator, "1111"},
        {res::kCmdPrint, "0110"},
        {res::kCmdPageSetup, "0110"},
        {res::kCmdPrintSetup, "1111"},
        {res::kCmdViewLargeIcons, "1111"},
        {res::kCmdViewDetails, "1111"},
        {res::kCmdBack, "1111"},
        {res::kCmdForward, "0010"},
        {res::kCmdSaveWord, "0000"},
    };
    // The four answers are joined into one string, so a failure shows the whole row and not just
    // one state.
    for (const auto& [id, row] : expected) {
        std::string got;
        for (const auto& state : states)
            got += ui::ListBaseCondition(id, state) ? '1' : '0';
        EXPECT_EQ(got, row) << "command " << id;
    }
}

TEST(ListCommands, TreeConditionsAndKeys) {
    ui::ListCommandState selected;
    selected.selectedCount = 1;
    EXPECT_TRUE(ui::TreeBaseCondition(res::kCmdCut, selected));
    EXPECT_FALSE(ui::TreeBaseCondition(res::kCmdOpen, {}));
    EXPECT_FALSE(ui::TreeBaseCondition(res::kCmdPaste, selected));
    EXPECT_FALSE(ui::TreeBaseCondition(res::kCmdSelectAll, selected));  // not a tree command

    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int list;  // 0: no command
        int tree;
    };
    // Modifiers are part of the key: Home alone gives nothing, with Shift it pastes and with Ctrl
    // it copies. Back, find next, invert and print have a key in the list but none in the tree.
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, res::kCmdDelete, res::kCmdDelete},
        {Qt::Key_Delete, Qt::ShiftModifier, res::kCmdCut, res::kCmdCut},
        {Qt::Key_Home, Qt::ShiftModifier, res::kCmdPaste, res::kCmdPaste},
        {Qt::Key_Home, Qt::ControlModifier, res::kCmdCopy, res::kCmdCopy},
        {Qt::Key_Home, Qt::NoModifier, 0, 0},
        {Qt::Key_Left, Qt::NoModifier, res::kCmdBack, 0},
        {Qt::Key_Right, Qt::ControlModifier, 0, 0},
        {Qt::Key_F3, Qt::NoModifier, res::kCmdFindNext, 0},
        {Qt::Key_R, Qt::ControlModifier, res::kCmdInvertSelection, 0},
        {Qt::Key_M, Qt::ControlModifier, res::kCmdModify, res::kCmdModify},
        {Qt::Key_P, Qt::ControlModifier, res::kCmdPrint, 0},
        {Qt::Key_P, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto list = ui::ListKeyCommand(c.key, c.mods);
        const auto tree = ui::TreeKeyCommand(c.key, c.mods);
        // A key without a command comes back as an empty optional, which is turned into the
        // table's 0.
        EXPECT_EQ(list ? list->command : 0, c.list);
        EXPECT_EQ(tree ? tree->command : 0, c.tree);
    }
    EXPECT_TRUE(ui::ListKeyCommand(Qt::Key_F12, Qt::NoModifier)->unconditional);
}

TEST(KwListCtrl, EmptyListGreysWhatNeedsItemsAndTheOwnerHasTheLastWord) {
    RecordingList list;
    list.Init();
    // The clipboard outlives a single list, so items left there by an earlier test could enable
    // paste and change the expected menu.
    platform::clearClipboard();
    list.UpdateContextMenu();
    // Help stays grey: no help file is shipped.
    EXPECT_EQ(
        test::menuCommands(list.ContextMenu(), true),
        (std::vector<int>{res::kCmdNew, res::kCmdCalculator, res::kCmdPrintSetup, res::kCmdViewLargeIcons,
                          res::kCmdViewSmallIcons, res::kCmdViewList, res::kCmdViewDetails}));
    // The items are written under the kind this list accepts, which alone turns paste on; the list
    // is still empty.
    ui::WriteClipboardItems(0x204, false, "D1", {"x"});
    EXPECT_TRUE(list.IsCommandEnabled(res::kCmdPaste));
    // Both commands pass the base conditions at this point, so it is the owner's refusal that
    // disables them. A refused command returns false and leaves no action behind.
    list.refused = {res::kCmdPaste, res::kCmdNew};
    EXPECT_FALSE(list.IsCommandEnabled(res::kCmdPaste));
    EXPECT_FALSE(list.SendCommand(res::kCmdNew));
    EXPECT_TRUE(list.actions.empty());
}

TEST(KwListCtrl, KeysSendOnlyEnabledCommands) {
    RecordingList list;
    list.Init();
    list.Fill(kAccounts);
    QWidget* view = &list.CurrentView();

    test::sendKey(view, Qt::Key_Delete);  // nothing selected
    test::sendKey(view, Qt::Key_Right);
    // Drops whatever the two keys above may have left selected, so that exactly one item is
    // selected for the keys that follow.
    list.ClearSelection();
    list.SelectItem(1);
    test::sendKey(view, Qt::Key_Delete);
    test::sendKey(view, Qt::Key_Right);
    test::sendKey(view, Qt::Key_Left);
    test::sendKey(view, Qt::Key_Return);
    // The text is the control character that comes with Ctrl and a letter: N is the 14th letter,
    // hence 0x0e. The list must run the command and not take the character for typed search text.
    test::sendKey(view, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    list.refused = {res::kCmdModify};
    test::sendKey(view, Qt::Key_M, Qt::ControlModifier, QStringLiteral("\x0d"));
    // Right and Left are recorded as "down" and "up". The first two keys, sent with nothing
    // selected, and the refused Ctrl+M leave no entry.
    EXPECT_EQ(list.actions, (Strings{"delete", "down", "up", "open", "new"}));

    test::sendKey(view, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(list.GetSelectedCount(), 4);
    // Inverting a selection of all four items leaves none.
    test::sendKey(view, Qt::Key_R, Qt::ControlModifier, QStringLiteral("\x12"));
    EXPECT_EQ(list.GetSelectedCount(), 0);

    // A single-selection list never selects all.
    list.SetSingleSelection(true);
    test::sendKey(view, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    EXPECT_EQ(list.GetSelectedCount(), 0);
}

// A list's own keys run its commands off any command route: a failed write is told there.
class FailingList : public RecordingList {
  public:
    // Told with the fixed text for a busy data file, not with the words of the error itself.
    void DeleteItems() override { throw platform::SqlError("database is locked", "Delete From Subt", 5); }
    // An exception of another type is told with the command's name and its own what() text, here
    // "stoi".
    void OpenItem() override { throw std::out_of_range("stoi"); }
};

TEST(KwListCtrl, AFailedCommandFromItsOwnKeysIsToldAndTheListStays) {
    platform::ScopedScriptedPrompt prompt;
    FailingList list;
    list.Init();
    list.Fill(kAccounts);
    list.SelectItem(1);
    QWidget* view = &list.CurrentView();
    // The key goes straight to the view, so the exception has to be caught within the list's own
    // key handling. If it got out, it would pass through Qt's event delivery and end the test.
    test::sendKey(view, Qt::Key_Delete);
    test::sendKey(view, Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), (Strings{platform::kDataFileBusy, "“打开”未能完成：stoi！"}));
    EXPECT_EQ(list.GetItemCount(), static_cast<int>(kAccounts.size()));
}

TEST(KwListCtrl, TypedLettersSearchThePinyinInitialsOfTheSecondColumn) {
    platform::ScopedScriptedPrompt prompt;
    RecordingList list;
    list.Init();
    list.Fill(kAccounts);
    QWidget* view = &list.CurrentView();
    // Letters gather into one search text in upper case. Z finds 中国银行 at 1. With G added the text
    // is ZG, which item 1 matches as well, yet the search moves on to 中国工商银行 at 3.
    test::sendKey(view, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});
    test::sendKey(view, Qt::Key_G, Qt::NoModifier, QStringLiteral("g"));
    EXPECT_EQ(list.GetFindText(), "ZG");
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{3});  // the next after the current one
    // Other characters end the typed text and go on to the view's own search by first characters.
    test::sendKey(view, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(list.GetFindText(), "");
    // Read only now, because the "1" went to the view's own search and may have moved the
    // selection.
    const std::vector<int> before = list.GetSelectedIndexes();
    // None of the names has a Q among its initials. The failed search must tell the user and leave
    // the selection alone.
    test::sendKey(view, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    EXPECT_EQ(prompt.lastText(), "没有查找到含 “Q”的项！");
    EXPECT_EQ(list.GetSelectedIndexes(), before);
}

TEST(KwListCtrl, FindFromTheMenuSearchesTheColumnUnderThePointAndKeepsIt) {
    platform::ScopedScriptedPrompt prompt;
    RecordingList list;
    list.resize(500, 300);
    list.show();
    list.Init();
    list.Fill(kAccounts);
    list.SelectItem(0);
    // The recording list answers the find request with this text instead of opening a dialog, and
    // notes the column it was asked for in findColumns.
    list.findAnswer = "-";

    // Right click over the third column (80 + 150 + a bit), then 查找 from the menu.
    test::chooseFromMenu(res::kCmdFind);
    auto& view = static_cast<QTreeView&>(list.CurrentView());
    emit view.customContextMenuRequested(QPoint(240, 5));
    ASSERT_EQ(list.findColumns, std::vector<int>{2});
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});  // after the selected item, in column 3

    // Ctrl+F keeps the column; a typed search ended, so the texts themselves are compared.
    list.findAnswer = "银行";
    test::sendKey(&view, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    EXPECT_EQ(list.findColumns, (std::vector<int>{2, 2}));
    // Three names in the second column contain 银行, so finding nothing shows that the third column
    // is still the one searched.
    EXPECT_EQ(prompt.lastText(), "没有查找到含 “银行”的项！");
}

TEST(KwListCtrl, FindDialogNamesTheColumnAndRemembersNewTexts) {
    test::TestDialogHost host;
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("查找测试"));
    {
        // Columns are counted from 0 in code and from 1 in the note, so 2 is shown as 3.
        CListFindDlg dialog(2, &owner);
        dialog.show();
        EXPECT_EQ(dialog.control<QLabel>(res::kListFindNote)->text(), QStringLiteral("注：在第 3 栏中查找"));
        auto* box = dialog.control<QComboBox>(res::kListFindText);
        dialog.OnCommand(res::kIdOk);  // an empty text keeps the dialog open
        EXPECT_TRUE(dialog.isVisible());
        box->setEditText(QStringLiteral("银行"));
        dialog.OnCommand(res::kIdOk);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.FindText(), "银行");
    }
    // The first dialog is destroyed by now, so the text must have been kept outside it. The new
    // dialog is also opened for another column, which makes no difference to the remembered texts.
    CListFindDlg again(0, &owner);
    again.show();
    auto* box = again.control<QComboBox>(res::kListFindText);
    // One entry means that the refused empty text was not remembered. The assertion also guards
    // the read of entry 0 below.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), QStringLiteral("银行"));
    EXPECT_EQ(box->currentText(), QString());
}

TEST(KwListCtrl, FindNextThroughTheDialogWraps) {
    test::TestDialogHost host;
    platform::ScopedScriptedPrompt prompt;
    // The plain control is used here, not the recording one, so that the command opens the real
    // find dialog.
    CKwListCtrl list;
    list.Init();
    list.SetColumns({80, 150}, {"代码", "名称"});
    for (const auto& [code, name] : kAccounts)
        list.AddRow({code, name});
    // Starting at the last item forces the search to wrap: it goes on at 0, where 现金 does not
    // match, and stops at 1. F3 then repeats the text without a dialog and reaches 2.
    list.SelectItem(3);
    // Has to be arranged before the command is sent, because a modal dialog holds up the caller
    // until it is closed.
    test::answerModal<CListFindDlg>([](CListFindDlg& dialog) {
        dialog.control<QComboBox>(res::kListFindText)->setEditText(QStringLiteral("银行"));
        dialog.OnCommand(res::kIdOk);
    });
    list.OnCommand(res::kCmdFind);
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{1});
    test::sendKey(&list.CurrentView(), Qt::Key_F3);
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{2});
    EXPECT_TRUE(prompt.texts().empty());
}

TEST(KwListCtrl, CtrlClickTogglesTheClickedItem) {
    RecordingList list;
    list.resize(500, 300);
    list.show();
    list.Init();
    list.Fill(kAccounts);
    auto& view = static_cast<QTreeView&>(list.CurrentView());
    const auto click = [&](int row) {
        // The position comes from the laid-out row, which is why the list is sized and shown
        // first. Item views take mouse events on their viewport, so both events are sent there in
        // its coordinates.
        const QPoint at = view.visualRect(view.model()->index(row, 0)).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(view.viewport(), &press);
        // On release the button that caused the event is still named, but the set of buttons held
        // down is empty.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(view.viewport(), &release);
    };
    list.SelectItem(0);
    click(2);
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 2}));
    click(0);
    EXPECT_EQ(list.GetSelectedIndexes(), std::vector<int>{2});
}

TEST(KwListCtrl, ItemsHelpersAndViewModes) {
    CKwListCtrl list;
    list.Init();
    list.AddExtendedStyle(res::kListGridLines | res::kListFullRowSelect);
    list.SetColumns({80, 150}, {"代码", "名称"});
    // A row without cells is refused and not added, so the codes below get the indexes 0, 1 and 2.
    EXPECT_EQ(list.AddRow({}), -1);
    for (const char* code : {"01", "03", "05"})
        list.AddRow({code, "x"});
    EXPECT_EQ(list.FindItemText("03", false), 1);
    EXPECT_EQ(list.FindItemText("04", false), -1);
    // With true, the first item not below the text is taken: "04" is missing, and "05" at 2 is the
    // next one up. With false only an equal text counts, and -1 means none.
    EXPECT_EQ(list.FindItemText("04", true), 2);
    EXPECT_EQ(list.FindItemText("09", true), 2);  // the last when none is not below
    list.ClearSelection();
    // Returns how many of the texts were found; the missing "07" is passed over without failing
    // the rest.
    EXPECT_EQ(list.SelectItems({"05", "01", "07"}), 2);
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 2}));

    list.AddExtendedStyle(res::kListCheckBoxes);
    // Marks are kept apart from the selection: item 1 is marked here while 0 and 2 stay selected.
    list.SetItemMark(1, 1);
    EXPECT_TRUE(list.GetItemMark(1));
    EXPECT_FALSE(list.GetItemMark(0));

    list.OnCommand(res::kCmdViewLargeIcons);
    EXPECT_EQ(list.GetViewStyle(), res::kViewIcon);
    // The current view is a QListView in the icon and list modes and a QTreeView in details, so
    // this cast holds only after the matching view command. A reference taken before a switch of
    // mode would not be to the view now shown.
    EXPECT_EQ(static_cast<QListView&>(list.CurrentView()).viewMode(), QListView::IconMode);
    list.OnCommand(res::kCmdViewList);
    EXPECT_EQ(static_cast<QListView&>(list.CurrentView()).flow(), QListView::TopToBottom);
    list.OnCommand(res::kCmdViewDetails);
    EXPECT_NE(qobject_cast<QTreeView*>(&list.CurrentView()), nullptr);
    EXPECT_EQ(list.GetSelectedIndexes(), (std::vector<int>{0, 2}));  // one selection for every mode
}

// A list in a dialog, as the currency dialog's lists are: it opens wide enough for all its columns
// beside a vertical scroll bar, the last column not cut.
TEST(KwListCtrl, OpensWideEnoughForItsColumns) {
    test::TestDialogHost host;
    for (const std::vector<int>& widths : {std::vector<int>{80, 120, 120}, std::vector<int>{90, 90, 90}}) {
        CKwDlg dialog(930);
        auto* list = new CKwListCtrl(&dialog);
        (new QHBoxLayout(&dialog))->addWidget(list);
        list->Init();
        list->SetColumns(widths, {"甲", "乙", "丙"});
        // Forty rows are there to bring up the vertical scroll bar, which takes its width from the
        // columns.
        for (int row = 0; row < 40; ++row)
            list->AddRow({std::to_string(row), "x", "y"});
        dialog.show();
        auto& view = static_cast<QTreeView&>(list->CurrentView());
        // Without the bar the width check below would pass too easily.
        ASSERT_TRUE(view.verticalScrollBar()->isVisible());
        // The viewport leaves out the scroll bar, and the header's length is the sum of its
        // columns, such as 80 + 120 + 120 = 320.
        EXPECT_GE(view.viewport()->width(), view.header()->length());
    }
}

TEST(KwListCtrl, CopiedItemsPasteOnlyIntoAListOfTheSameKind) {
    RecordingList source(nullptr, 0x204, "/data/2006.yqd");
    RecordingList sameKind(nullptr, 0x204, "/data/2007.yqd");
    // Shares the file name with the source but not the kind, while the list above shares the kind
    // but not the file. Between them they show that the kind decides about pasting.
    RecordingList otherKind(nullptr, 0x209, "/data/2006.yqd");
    for (RecordingList* list : {&source, &sameKind, &otherKind})
        list->Init();
    source.Fill(kAccounts);
    source.SelectItem(0);
    source.SelectItem(2);
    source.SendCommand(res::kCmdCopy);
    EXPECT_FALSE(otherKind.IsCommandEnabled(res::kCmdPaste));
    EXPECT_TRUE(sameKind.SendCommand(res::kCmdPaste));

    Strings items;
    // Starts as true so that the false expected below must have been written by the read.
    bool cut = true;
    EXPECT_EQ(sameKind.ReadClipboardItems(items, cut), 2);
    EXPECT_FALSE(cut);
    EXPECT_EQ(items, (Strings{"1001", "1003"}));
    // This is the file the items came from, carried along on the clipboard, and not the reading
    // list's own.
    EXPECT_EQ(sameKind.SourceName(), "/data/2006.yqd");
    // A read by the wrong kind also empties the vector, so no items of an earlier read stay in it.
    EXPECT_EQ(otherKind.ReadClipboardItems(items, cut), 0);
    EXPECT_TRUE(items.empty());

    test::sendKey(&source.CurrentView(), Qt::Key_Delete, Qt::ShiftModifier);  // cut
    EXPECT_EQ(sameKind.ReadClipboardItems(items, cut), 2);
    EXPECT_TRUE(cut);
    // Cut items can be taken once: after the read above, paste is off and a second read finds
    // nothing.
    EXPECT_FALSE(sameKind.IsCommandEnabled(res::kCmdPaste));
    EXPECT_EQ(sameKind.ReadClipboardItems(items, cut), 0);
}

// Notes the requests that reach the printing side. It also asks the list for a heading and a cell,
// so the text recorded shows that the list delivers its contents through CListPrintSource.
struct RecordingPrintHost : ui::ListPrintHost {
    void PrintList(const ui::ListPrintRequest& request, const CListPrintSource& list) override {
        ListPrintColumn column;
        // Indexes count from 0: this is the second column, and the cell read below is in the
        // second row, giving 名称 and 中国银行.
        list.GetPrintColumn(1, column);
        printed.push_back(std::to_string(request.printNumber) + " " + request.title + " " +
                          request.databaseName + " " + column.heading + " " + list.GetPrintItemText(1, 1));
    }
    void PageSetup(const ui::ListPrintRequest& request) override {
        pageSetups.push_back(request.printNumber);
    }
    std::vector<std::string> printed;
    std::vector<int> pageSetups;
};

TEST(KwListCtrl, ListsOfDialogsPrintUnderTheDialogsIdAndCaption) {
    test::TestDialogHost host;
    RecordingPrintHost printer;
    // Declared after the printer, so the scope ends before the printer is destroyed.
    ui::ScopedListPrintHost scope(printer);
    CKwDlg dialog(860);
    dialog.setWindowTitle(QStringLiteral("会计科目"));
    auto* printable = new RecordingList(&dialog, 0x204, "2006.yqd");
    auto* noDatabase = new RecordingList(&dialog, 0x204, "");
    printable->Init();
    noDatabase->Init();
    printable->Fill(kAccounts);
    noDatabase->Fill(kAccounts);

    EXPECT_TRUE(printable->SendCommand(res::kCmdPrint));
    EXPECT_TRUE(printable->SendCommand(res::kCmdPageSetup));
    EXPECT_EQ(printer.printed, Strings{"860 会计科目 2006.yqd 名称 中国银行"});
    EXPECT_EQ(printer.pageSetups, std::vector<int>{860});

    EXPECT_FALSE(noDatabase->IsCommandEnabled(res::kCmdPrint));
    EXPECT_FALSE(noDatabase->IsCommandEnabled(res::kCmdPageSetup));
    // A direct call goes past the enabling check, and still no request may reach the host: the
    // count stays at 1.
    noDatabase->PrintList();
    EXPECT_EQ(printer.printed.size(), 1u);

    RecordingList alone(nullptr, 0x204, "2006.yqd");  // no dialog, no print info
    alone.Init();
    EXPECT_FALSE(alone.IsPrintable());
}

}  // namespace
