// The interest calculation table: a new table's conditions, the rows as the table shows them, the
// head texts, and the steps down into sub-accounts and back.
#include "books/kwxm_view3.h"
#include "res/books_ids.h"
#include "tables_fixture.h"

namespace bookstest {
namespace {

// 1002-01 carries a debit balance of 1000 from the opening; 2001-01 a credit balance of 1000.
struct InterestTableTest : TablesTest {
    void SetUp() override {
        TablesTest::SetUp();
        Accounts({{"1002"}, {"1002-01"}, {"1002-02"}, {"2001"}, {"2001-01"}});
        Opening("1002-01", 1, 1000);
        Opening("2001-01", -1, 1000);
    }
    std::unique_ptr<CKwxmDoc3> Table(const std::string& account) {
        return Open<CKwxmDoc3>(108, [&](CKwxmDoc3& d) {
            d.m_strAccount = account;
            d.m_strStartDate = "20060301";
            d.m_strEndDate = "20060331";
            d.m_nEqualMonth = 0;
        });
    }
};

TEST_F(InterestTableTest, ANewTableCoversTheOpenYear) {
    CKwxmDoc3 doc;
    doc.SetFormKey(1, 108, 0, "利息计算表", 1);
    doc.AttachForm();
    EXPECT_EQ(doc.m_strStartDate, "20060101");
    EXPECT_EQ(doc.m_strEndDate, "20061231");
    EXPECT_DOUBLE_EQ(doc.m_dRatePerDay, 0.3);
    EXPECT_EQ(doc.m_nEqualMonth, 1);
    EXPECT_EQ(doc.m_nDebitDirection, 1);
    EXPECT_EQ(doc.m_nAllLevels, 0);
    EXPECT_EQ(doc.m_strAccount, "");
    EXPECT_EQ(doc.FormSettings().size(), 15u);
}

TEST_F(InterestTableTest, RowsShowAccumulationAndInterestToTheCent) {
    const auto doc = Table("1002");
    ASSERT_EQ(Codes(*doc), (std::vector<std::string>{"1002-01", "1002-02"}));
    EXPECT_EQ(Cell(*doc, 0, 20), "30000.00");
    EXPECT_EQ(Cell(*doc, 0, 21), "9.00");
    const CKwDoc::Row& row = doc->m_Rows[0];
    EXPECT_EQ(row[static_cast<std::size_t>(doc->GetDisplayCount() + CKwxmDoc3::hidName)], "科目1002-01");
    EXPECT_EQ(row[static_cast<std::size_t>(doc->GetDisplayCount() + CKwxmDoc3::hidInterest)], "9.00");
    // A lowest-level account lists nothing: the table keeps one empty row.
    const auto lowest = Table("1002-01");
    ASSERT_EQ(lowest->m_Rows.size(), 1u);
    EXPECT_EQ(Cell(*lowest, 0, 2), "");
}

TEST_F(InterestTableTest, HeadTexts) {
    auto doc = Table("1002");
    doc->m_nRateKind = 1;
    const struct {
        const char* note;
        const char* text;
    } heads[] = {
        {"账户代码", "1002"}, {"账户名称", "科目1002"}, {"利率名称", "月 利 率："},
        {"利率", "9‰"},       {"计息方法", "实月法"},   {"时间", "2006年03月01日 至 2006年03月31日"},
        {"页码", "原文"},
    };
    for (const auto& h : heads)
        EXPECT_EQ(doc->HeadText(h.note, "原文"), h.text) << h.note;
}

TEST_F(InterestTableTest, SubAccountsAndBack) {
    const auto doc = Table("");
    CKwxmView3 view(doc.get());
    ASSERT_EQ(Codes(*doc), (std::vector<std::string>{"1002", "2001"}));
    Select(view, RowOf(*doc, "2001"));
    ASSERT_TRUE(view.RunIfEnabled(res::kCmdForward));
    EXPECT_EQ(doc->m_strAccount, "2001");
    EXPECT_EQ(Codes(*doc), std::vector<std::string>{"2001-01"});
    EXPECT_FALSE(Enabled(view, res::kCmdForward)) << "2001-01 has nothing below";
    ASSERT_TRUE(view.RunIfEnabled(res::kCmdBack));
    EXPECT_EQ(doc->m_strAccount, "");
    EXPECT_EQ(view.CurrentCell().row, RowOf(*doc, "2001"));
    EXPECT_EQ(doc->HeadText("账户名称", "系统生成"), "");
    // All levels: parents and their sub-accounts together, so no total line.
    EXPECT_EQ(view.Geometry().AreaRows(FormArea::kFormFoot), 1);
    ASSERT_TRUE(view.RunIfEnabled(res::kTableAllLevels));
    EXPECT_EQ(Codes(*doc), (std::vector<std::string>{"1002", "1002-01", "1002-02", "2001", "2001-01"}));
    EXPECT_EQ(view.Geometry().AreaRows(FormArea::kFormFoot), 0);
    // The general ledger's table never posts.
    EXPECT_FALSE(view.HasCommandHandler(43519));
}

}  // namespace
}  // namespace bookstest
