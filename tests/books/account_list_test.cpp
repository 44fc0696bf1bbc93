// The account directory: one row per account below the parent code with its indented name, level,
// multi-column marks and auxiliary kind; forward into a row's sub-accounts and back.
#include <algorithm>

#include "books/zw_subt_prn.h"
#include "res/books_ids.h"
#include "tables_fixture.h"

namespace bookstest {
namespace {

// 1001 keeps a multi-column book over its debit-side 1001-01 and credit-side 1001-02; 1001-01 has
// 1001-01-01 below it and keeps none; 1002 is a foreign-currency account, 1131 a quantity account.
struct AccountListTest : TablesTest {
    void SetUp() override {
        TablesTest::SetUp();
        // The second value gives the auxiliary kind, \"2\" foreign currency and \"1\" quantity;
        // the third gives the side within a parent's multi-column book, 1 debit and -1 credit.
        Accounts({{"1001"},
                  {"1001-01", "0", 1},
                  {"1001-01-01"},
                  {"1001-02", "0", -1},
                  {"1002", "2"},
                  {"1131", "1"}});
        // This mark puts 多栏 on 1001 and also lets its direct sub-accounts show their side.
        Sql("Update SUBT Set DL='1' Where KNO='1001'");
    }
    // An empty parent lists the whole chart; a code lists everything below it, without the
    // parent's own row.
    std::unique_ptr<CZwSubtPrnDoc> List(const std::string& parent = {}) {
        return Open<CZwSubtPrnDoc>(109, [&](CZwSubtPrnDoc& d) { d.SetParent(parent); });
    }
};

TEST_F(AccountListTest, RowsShowTheChartIndentedWithItsMarks) {
    auto doc = List();
    struct Expected {
        const char* code;
        const char* name;
        const char* level;
        const char* multi;
        const char* side;
        const char* kind;
    };
    // Names gain two spaces for each level below the top. The side belongs to the parent's book,
    // so 1001-01-01 shows none: its parent 1001-01 keeps no such book.
    const Expected rows[] = {
        {"1001", "科目1001", "1", "多栏", "", ""},
        {"1001-01", "  科目1001-01", "2", "", "借", ""},
        {"1001-01-01", "    科目1001-01-01", "3", "", "", ""},
        {"1001-02", "  科目1001-02", "2", "", "贷", ""},
        {"1002", "科目1002", "1", "", "", "外币核算"},
        {"1131", "科目1131", "1", "", "", "数量核算"},
    };
    EXPECT_EQ(doc->GetDisplayCount(), 6);
    const auto& words = doc->Definition().topWords;
    // The heading must stay on one heading row, with its end column two past its start.
    EXPECT_TRUE(std::ranges::any_of(words, [](const CFormTopWord& w) {
        return w.sWords == "辅  助  核  算" && w.nRow1 == 1 && w.nRow2 == 1 && w.nCol2 - w.nCol1 == 2;
    }));
    // Checked with ASSERT because the loop reads a cell of each expected row by index.
    ASSERT_EQ(doc->m_Rows.size(), std::size(rows));
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        const Expected& e = rows[r];
        SCOPED_TRACE(e.code);
        const int row = static_cast<int>(r);
        EXPECT_EQ(Cell(*doc, row, 2), e.code);
        EXPECT_EQ(Cell(*doc, row, 3), e.name);
        EXPECT_EQ(Cell(*doc, row, 4), e.level);
        EXPECT_EQ(Cell(*doc, row, 5), e.multi);
        EXPECT_EQ(Cell(*doc, row, 6), e.side);
        EXPECT_EQ(Cell(*doc, row, 7), e.kind);
    }
}

TEST_F(AccountListTest, ForwardAndBackMoveThroughTheLevels) {
    auto doc = List();
    CZwSubtPrnView view(doc.get());
    // 1002 has no sub-accounts, so forward is off, and the whole chart has no level above it, so
    // back is off too.
    Select(view, RowOf(*doc, "1002"));
    EXPECT_FALSE(Enabled(view, res::kCmdForward));
    EXPECT_FALSE(Enabled(view, res::kCmdBack));
    Select(view, RowOf(*doc, "1001"));
    ASSERT_TRUE(view.RunIfEnabled(res::kCmdForward));
    // Forward lists all depths below 1001, not just the next one. The cursor then stands on
    // 1001-01, which is why the second forward needs no selection.
    EXPECT_EQ(Codes(*doc), (std::vector<std::string>{"1001-01", "1001-01-01", "1001-02"}));
    EXPECT_EQ(Cell(*doc, 0, 6), "借") << "the listed parent keeps a multi-column book";
    ASSERT_TRUE(view.RunIfEnabled(res::kCmdForward));
    EXPECT_EQ(doc->Parent(), "1001-01");
    EXPECT_EQ(doc->FormSettings(), std::vector<std::string>{"1001-01"}) << "remembered with the form";
    EXPECT_EQ(Cell(*doc, 0, 6), "") << "1001-01 keeps no multi-column book";

    ASSERT_TRUE(view.RunIfEnabled(res::kCmdBack));
    EXPECT_EQ(doc->Parent(), "1001");
    // Back puts the cursor on the account whose sub-accounts were just listed, so forward and back
    // undo each other.
    EXPECT_EQ(view.CurrentCell().row, RowOf(*doc, "1001-01"));
    ASSERT_TRUE(view.RunIfEnabled(res::kCmdBack));
    EXPECT_EQ(doc->Parent(), "");
    EXPECT_EQ(view.CurrentCell().row, RowOf(*doc, "1001"));
}

TEST_F(AccountListTest, ARememberedParentReachesTheStatementsQuoted) {
    // An apostrophe ends an SQL text literal unless it is doubled. No account has this code, so
    // the statement must run and simply find no rows.
    const auto doc = List("10'01");
    EXPECT_TRUE(doc->m_Rows.empty());
}

TEST_F(AccountListTest, AYearWithoutAccountsOpensNothing) {
    Sql("Delete From SUBT");
    // Set up by hand instead of through List(), because here the parameter query itself is
    // expected to return false and tell the operator why.
    CZwSubtPrnDoc doc;
    doc.SetFormKey(1, 109, 0, "账户表", 1);
    doc.AttachForm();
    EXPECT_FALSE(doc.QueryParameters(1));
    EXPECT_EQ(prompt.lastText(), "本年度尚未建立账户目录");
}

}  // namespace
}  // namespace bookstest
