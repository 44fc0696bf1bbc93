// The catalogue tree of the "报表" tab: what it shows, what it selects, which commands it offers to
// whom, and what its commands leave in the catalogue.
#include <gtest/gtest.h>

#include <QMenu>

#include "common/box_while_locked.h"
#include "report_fixture.h"
#include "reports/bb_catalog.h"
#include "reports/kwbb_catalog_tree.h"
#include "res/command_ids.h"
#include "res/report_ids.h"
#include "ui/list_commands.h"

namespace {

using Texts = std::vector<std::string>;

// Each test starts from the same catalogue: mother tables 2 and 5, with sub-tables 1, 3, 3\1 and
// 10 below table 2 and none below 5. Expected counts and keys rest on this, so report 2 has five
// rows in bbInfo7: the mother and four sub-tables.
struct TreeFixture : test::ReportFixture {
    void SetUp() override {
        ReportFixture::SetUp();
        ASSERT_TRUE(set.logOn("102"));
        StoreReport(2, "资产负债表");
        StoreReport(5, "利润表");
        // The rows go in with 10 before 3, which is also their order as text, so a tree that did
        // not sort by number would show them wrongly. The literal "3\\1" is the key 3\1, sub-table
        // 1 below sub-table 3.
        for (const auto& [sub, name] : std::vector<std::pair<std::string, std::string>>{
                 {"1", "一月"}, {"10", "十月"}, {"3", "三月"}, {"3\\1", "甲"}})
            db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(2,?,?,'')", {sub, name});
        // The tree is filled after the rows are in. A test that adds rows by SQL has to call
        // FillTree again before it can select them.
        tree = std::make_unique<CKwbbTree>(type);
        tree->FillTree();
    }

    // The empty sub-number makes the stored sheet a mother table.
    void StoreReport(int number, const std::string& name) {
        CKwbbData sheet = test::SizedSheet(2, 2);
        sheet.sNa = name;
        ASSERT_TRUE(sheet.SaveAllToDb(number, "", false, db()));
    }

    // The texts of an item's children.
    static Texts Children(const QTreeWidgetItem* item) {
        Texts texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts.push_back(item->child(i)->text(0).toStdString());
        return texts;
    }
    QTreeWidgetItem* Root() const { return tree->topLevelItem(0); }
    // The selection's key path joined with "/".
    std::string Selected() const {
        // The slash is put in only once something stands before it, so {"2","3","1"} gives "2/3/1"
        // and an empty path gives "".
        ReportKeyPath path;
        tree->GetSelectedPath(path);
        std::string joined;
        for (const std::string& level : path)
            joined += (joined.empty() ? "" : "/") + level;
        return joined;
    }
    // The wanted key is set first, because SelectReportItem takes no argument of its own. The key
    // need not exist; a neighbour is then selected.
    void Select(ReportKeyPath path) {
        tree->SetKeyPath(std::move(path));
        tree->SelectReportItem();
    }
    // Rows come in text order, so 10 stands before 3, unlike in the tree. A mother table has an
    // empty sub-number and its text begins with the colon, as in ":利润表".
    Texts CatalogKeys(int number) {
        Texts keys;
        platform::Statement rows(*db(), "Select sSubNo||':'||sNa From bbInfo7 Where nNo=?1 Order By sSubNo");
        rows.bindValue(1, static_cast<std::int64_t>(number));
        while (rows.step())
            keys.push_back(rows.text(0));
        return keys;
    }

    // Made anew for each test; as a member of the derived fixture it is destroyed before the
    // members of ReportFixture.
    std::unique_ptr<CKwbbTree> tree;
};

// A key path holds the report number as its first level and then one level for each part of the
// sub-number between backslashes.
TEST(ReportKey, SplitAndJoinAreInverseAndPathTextsGiveTheKey) {
    EXPECT_EQ(SplitReportKey(5, "2\\1"), (ReportKeyPath{"5", "2", "1"}));
    EXPECT_EQ(SplitReportKey(5, ""), (ReportKeyPath{"5"}));
    // A negative number gives an empty path whatever the sub-number, and joining an empty path
    // gives -1 back.
    EXPECT_TRUE(SplitReportKey(-1, "2").empty());
    int number = 0;
    std::string sub;
    JoinReportKey({"5", "2", "1"}, number, sub);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(sub, "2\\1");
    JoinReportKey({}, number, sub);
    EXPECT_EQ(number, -1);
    ReportKeyPath path;
    // The answer is the number of levels below the root: 2 for a sub-table, 0 for the root alone,
    // and -1 when a text below the root has no number in brackets.
    EXPECT_EQ(ReportPathFromTexts({"我的报表", "(5)利润表", "(2)月"}, path), 2);
    EXPECT_EQ(path, (ReportKeyPath{"5", "2"}));
    EXPECT_EQ(ReportPathFromTexts({"我的报表"}, path), 0);
    EXPECT_EQ(ReportPathFromTexts({"我的报表", "坏"}, path), -1);
}

TEST_F(TreeFixture, ShowsMotherTablesAndTheirSubTablesInNumberOrder) {
    ASSERT_NE(Root(), nullptr);
    EXPECT_EQ(Root()->text(0), "我的报表");
    ASSERT_EQ(Children(Root()), (Texts{"(2)资产负债表", "(5)利润表"}));
    EXPECT_EQ(Children(Root()->child(0)), (Texts{"(1)一月", "(3)三月", "(10)十月"}));
    EXPECT_EQ(Children(Root()->child(0)->child(1)), (Texts{"(1)甲"}));
    EXPECT_EQ(Selected(), "2") << "the first mother table is selected after a fill";
}

// A missing key goes to the next sibling in number order: 2/4 lies between 3 and 10 and selects
// 2/10. When nothing follows, the last sibling is taken, so 9 selects 5 and 2/3/7 selects 2/3/1.
// An empty key selects the first mother table.
TEST_F(TreeFixture, SelectsTheWantedItemOrItsNearestFollowingNeighbour) {
    const struct {
        ReportKeyPath key;
        const char* selected;
    } cases[] = {
        {{}, "2"},    {{"2", "3", "1"}, "2/3/1"}, {{"2", "4"}, "2/10"}, {{"3"}, "5"},
        {{"9"}, "5"}, {{"2", "3", "7"}, "2/3/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        Select(c.key);
        EXPECT_EQ(Selected(), c.selected);
    }
}

TEST_F(TreeFixture, CommandsFollowTheSelectionAndTheOperator) {
    // The flags of each case stand in the order of these ids; a new id needs a flag at the same
    // place in every case.
    const int ids[] = {res::kCmdNew,  res::kCmdOpen,           res::kCmdDelete,
                       res::kCmdCopy, res::kCmdMonthSubTables, res::kCmdRefreshView,
                       res::kCmdCut,  res::kCmdExportReports};
    const struct {
        const char* name;
        bool select;
        ReportKeyPath key;
        const char* op;
        std::vector<bool> enabled;
    } cases[] = {
        {"nothing selected", false, {}, "102", {false, false, false, false, false, true, false, true}},
        {"root", true, {}, "102", {true, false, false, false, false, true, false, true}},
        {"report", true, {"5"}, "102", {true, true, true, true, true, true, false, true}},
        {"sub-table", true, {"2", "3"}, "102", {true, true, true, true, true, true, false, true}},
        {"guest operator", true, {"5"}, "101", {false, false, false, false, false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The operator changes under a tree that was filled for 102, so the commands have to
        // follow the log-on without a new fill. The guest case selects the same report as the
        // "report" case and differs only in the operator.
        ASSERT_TRUE(set.logOn(c.op));
        // Without this the selection of the case before would remain and "nothing selected" would
        // test a selected item.
        tree->clearSelection();
        if (c.select) {
            Select(c.key);
            // An empty key selects the first mother table, so the root has to be made current
            // directly.
            if (c.key.empty()) tree->setCurrentItem(Root());
        }
        for (std::size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(tree->IsCommandEnabled(ids[i]), c.enabled[i]) << ids[i];
    }
}

TEST_F(TreeFixture, ContextMenuHoldsTheReportCommandsInOrder) {
    std::vector<int> order;
    // Separators are written as 0, which keeps the grouping in the comparison as well as the order
    // of the commands.
    for (QAction* action : tree->ContextMenu().actions())
        order.push_back(action->isSeparator() ? 0 : ui::MenuCommandId(*action));
    EXPECT_EQ(order,
              (std::vector<int>{43004, 43005, 43006, 43007, 0,     33355, 33356, 33357, 0,     43122,
                                0,     43350, 0,     43347, 43345, 43346, 0,     43101, 0,     57634,
                                43351, 57637, 0,     43112, 0,     43352, 43353, 0,     57670, 43002}));
}

TEST_F(TreeFixture, MonthSubTablesAreMadeOnceBelowTheSelectedTable) {
    db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'2','二月','')");
    db()->execute("Insert into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'2\\1','一','')");
    tree->FillTree();
    Select({"5", "2", "1"});
    // The new tables go one level below the selected one, so for 5/2/1 the sub-numbers run from
    // 2\1\1 to 2\1\12.
    ASSERT_TRUE(tree->RunCommand(res::kCmdMonthSubTables));
    Texts expected{":利润表", "2:二月", "2\\1:一"};
    for (int i = 1; i <= 12; ++i)
        expected.push_back("2\\1\\" + std::to_string(i) + ":月");
    // The expected keys are built in number order, while the query answers in text order with 10,
    // 11 and 12 before 2. Sorting both lists the same way removes that difference.
    Texts stored = CatalogKeys(5);
    std::ranges::sort(expected);
    std::ranges::sort(stored);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Selected(), "5/2/1");
    EXPECT_EQ(tree->currentItem()->childCount(), 12);
    // The user is told what was made.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, "已产生12张月子表。");
    EXPECT_EQ(prompt.messages()[0].icon, platform::Icon::Information);

    Select({"5", "2"});
    // Table 5/2 already has 2\1 below it, so nothing is made. RunCommand still answers true: the
    // answer tells that the command was handled, not that it succeeded.
    ASSERT_TRUE(tree->RunCommand(res::kCmdQuarterSubTables));
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[1].text, "该表已有子表！");
    EXPECT_EQ(CatalogKeys(5).size(), expected.size());
}

// The catalogue's refusals are shown once their unit of work has ended: while the box is open, another
// program writes to the year file.
TEST_F(TreeFixture, ARefusalIsShownWithTheYearFileFree) {
    // Records the text of each box shown and tries a write to the year file meanwhile; locked() is
    // expected to stay empty, which means no box was shown with the file held.
    test::WriteWhileBoxShown boxes(db()->name());
    const CBbCatalogItem subOne(2, "1", "一月", "");
    // The second and third cases rename to a number already taken: sub-table 1 to 3 and report 2
    // to 5. In the last, the item passed as shown says 元月 while the row holds 一月, so the rename is
    // taken for a conflict with another operator.
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"该表已有子表！",
         [&] {
             Select({"2"});
             tree->RunCommand(res::kCmdMonthSubTables);
         }},
        {"该子表已存在！", [&] { CBbCatalogItem(2, "3", "一月", "").Rename(subOne, db(), &subOne); }},
        {"该报表已存在！",
         [&] { CBbCatalogItem(5, "", "资产负债表", "").Rename(CBbCatalogItem(2, ""), db()); }},
        {"报表“2\\1”已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。",
         [&] {
             const CBbCatalogItem shown(2, "1", "元月", "");
             CBbCatalogItem(2, "1", "正月", "").Rename(shown, db(), &shown);
         }},
    };
    for (const auto& [text, run] : refusals) {
        SCOPED_TRACE(text);
        boxes.clear();
        run();
        EXPECT_EQ(boxes.texts(), Texts{text});
        EXPECT_EQ(boxes.locked(), Texts{});
    }
    // None of the four refusals has changed a row.
    EXPECT_EQ(CatalogKeys(2), (Texts{":资产负债表", "1:一月", "10:十月", "3:三月", "3\\1:甲"}));
}

TEST_F(TreeFixture, DeletingASubTableAsksAndSelectsTheNextOne) {
    Select({"2", "3"});
    // The answer is queued before the command, because the question is asked while RunCommand
    // runs.
    prompt.queueAnswer(platform::Answer::No);
    ASSERT_TRUE(tree->RunCommand(res::kCmdDelete));
    EXPECT_EQ(CatalogKeys(2).size(), 5u);
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_TRUE(tree->RunCommand(res::kCmdDelete));
    EXPECT_EQ(prompt.messages().back().text, "真的要删除此表吗？");
    EXPECT_EQ(CatalogKeys(2), (Texts{":资产负债表", "1:一月", "10:十月"}))
        << "the sub-table goes with its own";
    // With 3 and 3\1 gone, the next sibling in number order is 10.
    EXPECT_EQ(Selected(), "2/10");
}

TEST_F(TreeFixture, PastingAReportGivesItTheNextNumberAndOnePrefix) {
    Select({"5"});
    ASSERT_TRUE(tree->RunCommand(res::kCmdCopy));
    ASSERT_TRUE(tree->RunCommand(res::kCmdPaste));
    EXPECT_EQ(CatalogKeys(6), (Texts{":复件_利润表"}));
    EXPECT_EQ(Selected(), "6");
    // The second copy is made from report 6, whose name already begins with 复件_, so report 7 gets
    // the same name and not a second prefix.
    ASSERT_TRUE(tree->RunCommand(res::kCmdCopy));
    ASSERT_TRUE(tree->RunCommand(res::kCmdPaste));
    EXPECT_EQ(CatalogKeys(7), (Texts{":复件_利润表"}));
}

}  // namespace
