// Where the list view and the tree differ from the list control.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "core/clipboard_text.h"
#include "platform/clipboard.h"
#include "platform/scripted_prompt.h"
#include "res/command_ids.h"
#include "ui/list_clipboard.h"
#include "ui/list_view.h"
#include "ui/tree_ctrl.h"

#include "list_test_support.h"

namespace {

using Strings = std::vector<std::string>;

// A concrete view for the tests: FillList supplies three fixed rows, while ModifyItem and
// RunFindDialog log their calls, so a test can check what the base class invoked and with which
// column.
class CardView : public CKwListView {
  public:
    void FillList() override {
        // The search texts depend on these rows: 北京 stands in the third column of rows 0 and 2,
        // and 03 only in the first column of row 2.
        AddRow({"01", "汽车", "北京"});
        AddRow({"02", "电脑", "上海"});
        AddRow({"03", "汽车配件", "北京"});
    }
    bool GetPrintInfo(int& number, std::string& title) const override {
        number = 955;
        title = "卡片";
        return true;
    }
    std::string GetDatabaseName() const override { return database; }
    void ModifyItem() override { actions.push_back("modify"); }
    std::string RunFindDialog(int column) override {
        findColumns.push_back(column);
        return findAnswer;
    }
    // Empty at first, which is what keeps printing disabled until a test fills it in.
    std::string database;
    Strings actions;
    std::vector<int> findColumns;
    // Returned by RunFindDialog as the text the user typed, so it must be set before a find
    // command runs.
    std::string findAnswer;
};

TEST(KwListView, MenuWithoutFindNextHelpCalculatorAndPrinting) {
    CardView view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.GetColumnCount(), 3);
    EXPECT_EQ(view.GetColumnHeading(2), "地址");
    EXPECT_EQ(view.GetItemCount(), 3);
    // The vectors are compared element by element, so a moved command fails this check just as a
    // missing one does.
    EXPECT_EQ(test::menuCommands(view.ContextMenu(), false),
              (std::vector<int>{res::kCmdNew, res::kCmdOpen, res::kCmdModify, res::kCmdDelete, res::kCmdCut,
                                res::kCmdCopy, res::kCmdPaste, res::kCmdSelectAll, res::kCmdInvertSelection,
                                res::kCmdFind, res::kCmdPrintSetup, res::kCmdViewLargeIcons,
                                res::kCmdViewSmallIcons, res::kCmdViewList, res::kCmdViewDetails}));
    // Without a database name the print commands stay grey, print info or not.
    EXPECT_FALSE(view.IsCommandEnabled(res::kCmdPrint));
    EXPECT_FALSE(view.IsCommandEnabled(res::kCmdPageSetup));
    // GetPrintInfo returned true before as well, so the name and the second OnInitialUpdate are
    // all that differs between the grey and the enabled print command.
    view.database = "2006.yqd";
    view.OnInitialUpdate();
    EXPECT_TRUE(view.IsCommandEnabled(res::kCmdPrint));
    // Cut, copy, paste and calculator are left to the frame.
    EXPECT_FALSE(view.OnCommand(res::kCmdCopy));
    EXPECT_FALSE(view.OnCommand(res::kCmdCalculator));
}

TEST(KwListView, NoShortcutKeysAndOpeningModifies) {
    CardView view;
    view.OnInitialUpdate();
    view.SelectItem(0);
    // Delete and z go first because they must leave no trace: z adds nothing to the find text, and
    // the final comparison allows a single entry in actions, the one made by Return.
    test::sendKey(&view.CurrentView(), Qt::Key_Delete);
    test::sendKey(&view.CurrentView(), Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(view.GetFindText(), "");
    test::sendKey(&view.CurrentView(), Qt::Key_Return);
    EXPECT_EQ(view.actions, Strings{"modify"});
}

TEST(KwListView, FindStartsInTheFirstColumnComparesTheTextsAndKeepsTheColumn) {
    // Declared before the searches because the message of the failed one is read back from it.
    platform::ScopedScriptedPrompt prompt;
    CardView view;
    // The size and the show call give the header and rows real geometry, from which the clicked x
    // position is turned into a column.
    view.resize(500, 300);
    view.show();
    view.OnInitialUpdate();
    view.findAnswer = "北京";
    // The menu choice is arranged before the signal is emitted, since the menu opens while the
    // signal is being handled.
    test::chooseFromMenu(res::kCmdFind);
    emit view.CurrentView().customContextMenuRequested(QPoint(240, 5));  // over the third column
    // Row 0 contains 北京 too, so the search does not simply take the first match from the top.
    EXPECT_EQ(view.GetSelectedIndexes(), std::vector<int>{2});
    view.findAnswer = "QC";  // the initials of 汽车 are not searched in a view
    // This find comes without a click position, yet column 2 is logged a second time: the column
    // of the earlier click was kept.
    view.OnCommand(res::kCmdFind);
    EXPECT_EQ(view.findColumns, (std::vector<int>{2, 2}));
    EXPECT_EQ(prompt.lastText(), "没有查找到含 “QC”的项！");

    // A view that has had no click passes column 0 to the dialog, and 03 is found there in row 2.
    CardView fresh;
    fresh.OnInitialUpdate();
    fresh.findAnswer = "03";
    fresh.OnCommand(res::kCmdFind);
    EXPECT_EQ(fresh.findColumns, std::vector<int>{0});
    EXPECT_EQ(fresh.GetSelectedIndexes(), std::vector<int>{2});
}

// A tree whose clipboard format can be changed per object and which logs what it opens. OpenItem
// reads the current item, so the log shows the right text only if the item was made current before
// the command ran.
class ReportTree : public CKwTreeCtrl {
  public:
    unsigned GetClipboardFormat() const override { return format; }
    std::string GetDatabaseName() const override { return "2006.yqd"; }
    void OpenItem() override { opened.push_back(currentItem()->text(0).toStdString()); }
    unsigned format = 0x219;
    Strings opened;
};

// Builds two top-level items: 报表 > 月报 > 资产负债表, whose last item is leaf, and 其他, kept as other. The
// items belong to the tree through their parents, so the two pointers are valid only as long as
// the tree keeps those items.
struct TreeTest : ::testing::Test {
    void SetUp() override {
        tree.resize(300, 300);
        tree.show();
        tree.Initialize();
        auto* root = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("报表")});
        auto* group = new QTreeWidgetItem(root, QStringList{QStringLiteral("月报")});
        leaf = new QTreeWidgetItem(group, QStringList{QStringLiteral("资产负债表")});
        other = new QTreeWidgetItem(&tree, QStringList{QStringLiteral("其他")});
        // Items under a collapsed parent have no visible rectangle, and the mouse tests take their
        // click positions from visualItemRect.
        tree.expandAll();
    }
    // Sends the events straight to the viewport, where item views receive the mouse, and returns
    // after they are handled. The press has to come first: the view treats a double click on an
    // item that was not pressed before as a plain press.
    void doubleClick(QTreeWidgetItem* item) {
        const QPoint at = tree.visualItemRect(item).center();
        const QPoint global = tree.viewport()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &press);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &twice);
    }
    ReportTree tree;
    QTreeWidgetItem* leaf = nullptr;
    QTreeWidgetItem* other = nullptr;
};

TEST_F(TreeTest, CopyCarriesThePathFromTheRoot) {
    EXPECT_FALSE(tree.IsCommandEnabled(res::kCmdCopy));
    tree.setCurrentItem(leaf);
    test::sendKey(&tree, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    std::string text;
    ASSERT_TRUE(GetClipboardText(text, 0x219));
    // The first line joins 复制 and the database name. After it comes one line for each item from
    // the root down to the leaf, the last one also ended by a newline.
    EXPECT_EQ(text, "复制2006.yqd\n报表\n月报\n资产负债表\n");

    // The clipboard now holds format 0x219. A tree that works with 0x21C therefore cannot paste
    // it, while the tree that copied it can.
    ReportTree otherKind;
    otherKind.format = 0x21C;
    otherKind.Initialize();
    EXPECT_FALSE(otherKind.IsCommandEnabled(res::kCmdPaste));
    EXPECT_TRUE(tree.IsCommandEnabled(res::kCmdPaste));

    test::sendKey(&tree, Qt::Key_Delete, Qt::ShiftModifier);  // cut
    Strings path;
    bool cut = false;
    ASSERT_TRUE(tree.ReadClipboardItems(path, cut));
    EXPECT_TRUE(cut);
    EXPECT_EQ(path, (Strings{"报表", "月报", "资产负债表"}));
    EXPECT_EQ(tree.SourceName(), "2006.yqd");
    // The first read used up the cut, so the same items cannot be pasted twice.
    EXPECT_FALSE(tree.ReadClipboardItems(path, cut));
}

TEST_F(TreeTest, RightClickSelectsTheItemBeforeTheMenuOpens) {
    // Another item is made current first; otherwise the check on leaf would pass even if the right
    // click selected nothing.
    tree.setCurrentItem(other);
    test::chooseFromMenu(res::kCmdOpen);
    tree.OnContextMenuRequested(tree.visualItemRect(leaf).center());
    EXPECT_EQ(tree.currentItem(), leaf);
    EXPECT_EQ(tree.opened, Strings{"资产负债表"});
}

TEST_F(TreeTest, DoubleClickOpensOnlyItemsWithoutChildren) {
    QTreeWidgetItem* group = leaf->parent();
    // The group was expanded in SetUp, so the double click collapses it and opens nothing.
    doubleClick(group);
    EXPECT_FALSE(group->isExpanded());
    EXPECT_TRUE(tree.opened.empty());
    // Needed before the next double click, because leaf has no clickable rectangle while its group
    // is collapsed.
    group->setExpanded(true);
    doubleClick(leaf);
    EXPECT_EQ(tree.opened, Strings{"资产负债表"});
}

}  // namespace
