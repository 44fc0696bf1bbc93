// The order in which find and replace visit body cells, and the remembered search texts.
#include "forms/form_find.h"

#include <gtest/gtest.h>

#include "core/sys_cs_row.h"
#include "fixtures/account_set.h"
#include "fixtures/test_app.h"

namespace {

TEST(FormFind, SearchVisitsTheBlockInOrderAndWrapsWithoutTheStartCell) {
    const KwCellBlock whole{0, 0, 2, 2};
    const KwCellBlock block{1, 1, 2, 2};
    // A start cell, the matching cells and the expected stop. From (0, 0) the search looks at (1,
    // 0), then finds (2, 0); from (1, 2) it passes (2, 2) and goes on at (0, 0). Inside the
    // smaller block the wrap leads to (1, 1), the block's own first cell.
    struct Case {
        const char* name;
        KwCellBlock range;
        int column;
        int row;
        std::vector<std::pair<int, int>> matches;  // (column, row)
        bool found;
        int foundColumn;
        int foundRow;
    };
    const Case cases[] = {
        {"next in the row", whole, 0, 0, {{2, 0}, {1, 2}}, true, 2, 0},
        {"next row's first column", whole, 2, 0, {{0, 1}}, true, 0, 1},
        {"wraps from the bottom to the top", whole, 1, 2, {{0, 0}}, true, 0, 0},
        {"the start cell is never examined", whole, 1, 1, {{1, 1}}, false, 1, 1},
        {"a block starts at its first cell", block, 2, 2, {{1, 1}, {2, 1}}, true, 1, 1},
        {"cells outside the block are not seen", block, 2, 2, {{0, 1}}, false, 2, 2},
        {"a start outside the block ends after one round", block, 0, 0, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int column = c.column;
        int row = c.row;
        // Column and row go in as the start and come back as the match. When nothing is found they
        // keep the start values, which the cases without a match check.
        const bool found = FindNextCell(column, row, c.range, [&](int x, int y) {
            return std::find(c.matches.begin(), c.matches.end(), std::pair{x, y}) != c.matches.end();
        });
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(column, c.foundColumn);
        EXPECT_EQ(row, c.foundRow);
    }
}

TEST(FormFind, WholeCellMatchesOnlyTheSameText) {
    EXPECT_TRUE(CellMatches("100", "100", true));
    EXPECT_FALSE(CellMatches("1000", "100", true));
    EXPECT_TRUE(CellMatches("1000", "100", false));
    // Letter case counts even in a partial match: "Abc" holds no small a.
    EXPECT_FALSE(CellMatches("Abc", "a", false));
}

TEST(FormFind, ReplaceVisitsEveryCellOnceFromTheStart) {
    std::vector<std::pair<int, int>> seen;
    // Unlike FindNextCell, this walk includes the start cell, and visits it first.
    ForEachCellFrom(1, 1, {1, 1, 2, 2}, [&](int c, int r) { seen.emplace_back(c, r); });
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
}

// The history lives in the year database, so the account set must be logged on before db() is
// used. The set is built from app, hence the order of the two members.
struct FindHistoryTest : ::testing::Test {
    test::TestApp app;
    test::AccountSet set{app};
    void SetUp() override { ASSERT_TRUE(set.logOn()); }
    CDaoDatabase* db() { return app.GetYearDatabase(); }
};

TEST_F(FindHistoryTest, NewestTextFirstAtMostFiftyOneKeptQuotesSafe) {
    // One more than the 51 texts that are kept, so that the last Add has to drop "text1".
    for (int i = 1; i <= 52; ++i)
        find_history::Add(db(), find_history::kFind, "text" + std::to_string(i));
    std::vector<std::string> texts = find_history::Read(db(), find_history::kFind);
    ASSERT_EQ(texts.size(), 51u);
    EXPECT_EQ(texts.front(), "text52");
    EXPECT_EQ(texts.back(), "text2");  // the 52nd text pushed the oldest out

    // The single quotes would end an SQL string early if they were put into a statement as they
    // are. The list is already full, so the count stays at 51.
    find_history::Add(db(), find_history::kFind, "O'Brien的'货'");
    texts = find_history::Read(db(), find_history::kFind);
    EXPECT_EQ(texts.front(), "O'Brien的'货'");
    EXPECT_EQ(texts.size(), 51u);
    // Other groups are untouched.
    EXPECT_TRUE(find_history::Read(db(), find_history::kReplaceFind).empty());
}

TEST_F(FindHistoryTest, AFailedStepLeavesTheHistoryAsItWas) {
    find_history::Add(db(), find_history::kReplaceWith, "甲");
    // The trigger lets the failure strike inside Add, at the insert itself, so that whatever Add
    // changed before that point has to be undone.
    db()->execute(
        "Create Trigger refuse Before Insert On SysCsTab When new.CsVal='坏' "
        "Begin Select Raise(Abort, 'refused'); End",
        platform::dbFailOnError);
    EXPECT_ANY_THROW(find_history::Add(db(), find_history::kReplaceWith, "坏"));
    CSysCsRow row;
    // The earlier text must still stand at number 0. Had the failed Add moved it and not put it
    // back, this read would not find it.
    EXPECT_EQ(CSysCsRow().Read(find_history::kReplaceWith, 0, row, db()), 1);
    EXPECT_EQ(row.CsVal, "甲");
}

TEST_F(FindHistoryTest, WholeCellFlagReadsMinusOneUntilStored) {
    // A value of -1 keeps "never stored" apart from a stored false, which reads 0.
    EXPECT_EQ(find_history::ReadWholeCell(db()), -1);
    find_history::StoreWholeCell(db(), false);
    EXPECT_EQ(find_history::ReadWholeCell(db()), 0);
    find_history::StoreWholeCell(db(), true);
    EXPECT_EQ(find_history::ReadWholeCell(db()), 1);
}

}  // namespace
