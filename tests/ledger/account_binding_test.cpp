// Binding accounts to project and unit accounting.
#include "ledger/account_subject.h"
#include "ledger_fixture.h"
#include "platform/sql_error.h"

namespace {

using ledgertest::LedgerTest;
using ledgertest::Strings;

// Checks the life of a binding in SUBT: the test for whether an account may be bound, then
// binding, lookup, rebinding and unbinding. Bound prepares the wanted values in memory and Row
// reads back the columns that the operations write. Existing ledger or project lines decide much
// of what is allowed, so the tests add such lines and try again.
struct Binding : LedgerTest {
    void SetUp() override {
        LedgerTest::SetUp();
        // One account for each outcome: 5101 has a sub-account, 5103 gets a foreign OP, 5104 a
        // ledger line and 5105 a PM row, while 5102 stays free.
        Seed({{"5101", "收入"},
              {"5101-1", "主营"},
              {"5102", "其他"},
              {"5103", "已用"},
              {"5104", "有账"},
              {"5105", "有项目账"}});
        Sql("Update SUBT Set OP='x' Where KNO='5103'");
        AddLine("5104");
        Sql("Insert Into PM(KNO) Values('5105')");
    }
    CZwSubt Bound(const std::string& code, const std::string& k0 = "1") {
        CZwSubt s(CZwSubt::ledgerMode);
        s.SetCode(code);
        s.m_strValue[CZwSubt::sK0] = k0;
        s.m_strValue[CZwSubt::sDw] = "1";
        s.m_lValue[CZwSubt::lDlf] = -1;
        return s;
    }
    // A missing account gives an empty string, which differs from "0////0", the row of an unbound
    // one.
    std::string Row(const std::string& code) {
        const Strings rows = Column("Select OP||'/'||K0||'/'||K1||'/'||DW||'/'||DLF From SUBT Where KNO=" +
                                    platform::sqlQuote(code));
        return rows.empty() ? "" : rows.front();
    }
};

TEST_F(Binding, CanBindSaysWhyNot) {
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"5109", "对应会计科目不存在！"},
        {"5101", "对应会计科目不是最低级明细科目！"},
        {"5103", "对应会计科目已被作它用或已按项目或单位核算！"},
        {"5104", "对应会计科目已有余额或发生额！"},
        {"5105", "此科目已有余额或发生额！"},
        {"5102", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Starts non-empty so that the success case proves the message is cleared.
        std::string message = "前";
        EXPECT_EQ(Bound(c.code).CanBindSubject(message, &db), std::string(c.message).empty());
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(Binding, BindRebindAndUnbind) {
    EXPECT_FALSE(Bound("5104").BindSubject(&db));
    EXPECT_EQ(prompt.lastText(), "对应会计科目已有余额或发生额！");
    EXPECT_EQ(Row("5104"), "0////0");
    // A kind too long for its column binds nothing.
    EXPECT_THROW(Bound("5102", "12").BindSubject(&db), platform::SqlError);
    EXPECT_EQ(Row("5102"), "0////0");
    // The exception must not leave a transaction open, or the binds below would run inside it.
    EXPECT_EQ(db.transactionDepth(), 0);

    ASSERT_TRUE(Bound("5102").BindSubject(&db));
    EXPECT_EQ(Row("5102"), "a/1//1/-1");
    CZwSubt found;
    ASSERT_TRUE(found.FindBoundSubject("5102", &db));
    EXPECT_EQ(found.GetName(), "其他");
    ASSERT_TRUE(Bound("5101-1").BindSubject(&db));
    CKwDataArray bound;
    ASSERT_EQ(CZwSubt().LoadBoundSubjects(&db, bound), 2);
    // The name carries the parent's name in front, and 5101-1 comes before 5102 although it was
    // bound later.
    EXPECT_EQ(bound[0].GetName(), "收入/主营");
    EXPECT_FALSE(found.FindBoundSubject("5101", &db));

    // New kinds are refused once the account has project lines; only the direction may still change.
    Sql("Insert Into PM(KNO) Values('5102')");
    // The object holds the new values and the argument the old ones; here K0 would go from 1 to 2.
    EXPECT_FALSE(Bound("5102", "2").RebindSubject(Bound("5102"), &db));
    EXPECT_EQ(prompt.lastText(), "此科目已有余额或发生额！");
    CZwSubt debit = Bound("5102");
    debit.m_lValue[CZwSubt::lDlf] = 1;
    EXPECT_TRUE(debit.RebindSubject(Bound("5102"), &db));
    EXPECT_EQ(Row("5102"), "a/1//1/1");
    // The PM row blocks unbinding as well.
    EXPECT_FALSE(Bound("5102").UnbindSubject(&db));

    EXPECT_TRUE(Bound("5101-1", "3").RebindSubject(Bound("5101-1"), &db));
    EXPECT_EQ(Row("5101-1"), "a/3//1/-1");
    EXPECT_TRUE(Bound("5101-1").UnbindSubject(&db));
    // Unbinding resets OP and empties K0 and DW, but DLF keeps its -1.
    EXPECT_EQ(Row("5101-1"), "0////-1");
}

}  // namespace
