// The account record over the chart of accounts: code rules, the carrying of a changed code into every
// table that holds account codes, the reference check before a delete, and the batch attribute hook.
#include "ledger/account_subject.h"

#include "ledger_fixture.h"
#include "platform/sql_error.h"

namespace {

using ledgertest::LedgerTest;
using ledgertest::Strings;

// Builds an unsaved account in ledger mode. The default name lets the code-rule cases fail on the
// code alone, since an empty name is refused on its own account.
CZwSubt Account(const std::string& code, const std::string& name = "科目") {
    CZwSubt s(CZwSubt::ledgerMode);
    s.SetCode(code);
    s.SetName(name);
    return s;
}

TEST_F(LedgerTest, AccountCodeRules) {
    const struct {
        const char* code;
        bool valid;
    } cases[] = {
        {"1001", true},
        {"1001-1", true},
        {"1001-12-3", true},
        {"0101-1", true},  // only the first level may begin with 0
        {"-1001", false},
        {"1001-", false},
        {"1001--1", false},
        {"1001-01", false},
        {"10a1", false},
        {"", false},
        {"1234567890123456789012345", true},
        {"12345678901234567890123456", false},
        {"1-2-3-4-5-6-7-8-9-1-2-3-4", true},
        {"1-2-3-4-5-6-7-8-9-1-2-3-4-5", false},  // fourteen levels
    };
    // A sub-account goes only below a stored parent: the parents of the deeper codes are there first.
    Seed({{"1001-12", "上级"}, {"0101", "上级"}});
    // Each hyphen found ends one proper prefix, so "1", "1-2" and so on up to twelve levels are
    // seeded. The full code is left out because no hyphen follows its last digit; it is inserted
    // as a case below. Its thirteen digits and twelve hyphens fill exactly 25 characters, the
    // longest code accepted.
    const std::string deep = "1-2-3-4-5-6-7-8-9-1-2-3-4";
    for (std::size_t end = deep.find('-'); end != std::string::npos; end = deep.find('-', end + 1))
        Seed({{deep.substr(0, end), "上级"}});
    // The rounds share one database, so the order of the cases matters. "1001" must be stored
    // before "1001-1" can find its parent, and the thirteen-level code is stored just before the
    // fourteen-level one, which therefore is not refused for want of a parent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Account(c.code).Insert(&db, false), c.valid);
    }
    EXPECT_FALSE(Account("1002", "").Insert(&db, true));
    EXPECT_EQ(prompt.lastText(), "“账户名称”不能为空！");
    // The level is derived from the code: "1001-12-3" has three parts, so CLAS is 3 although the
    // test never set it.
    EXPECT_EQ(Column("Select CLAS From SUBT Where KNO='1001-12-3'"), (Strings{"3"}));
    EXPECT_EQ(Column("Select OP||FZ||DL From SUBT Where KNO='1001'"), (Strings{"000"}));
}

struct SubjectRename : LedgerTest {
    void SetUp() override {
        LedgerTest::SetUp();
        app.add<ledgertest::SubjectUser>();
        // 10021 begins with the same four digits as 1002 but is not below it. A cascade that
        // matched the bare prefix without the hyphen would wrongly rename it, and the expected
        // lists would show that.
        Seed({{"1002", "银行存款"}, {"1002-3", "工商银行"}, {"10021", "其他"}});
        AddLine("1002-3");
        AddLine("10021");
        Sql("Insert Into WBT Values('0001','美元','1002-3')");
        Sql("Insert Into PzMakerKno(Fn,Rn,ZWNO) Values(1,1,'1002-3')");
        Sql("Insert Into PM(KNO,MY) Values('1002-3',5)");
        // One row holds the sub-account in two columns and the renamed account itself in the
        // third, so the cascade has to treat each column by its own value.
        Sql("Insert Into AST(KNO,MO,ZO) Values('1002-3','1002-3','1002')");
    }
    // The width decides the outcome: the stored "1002-3" fills six characters, so a column of 6
    // accepts the old code but has no room for a longer one, while 25 takes any valid code.
    void CreateNarrow(int width) {
        Sql("Create Table Narrow (KNO Char(" + std::to_string(width) + "))");
        Sql("Insert Into Narrow Values('1002-3')");
    }
    // Every code column that refers to accounts, in one list.
    Strings References() {
        // The order of the queries fixes the order of the expected values, and just P0, which
        // holds two rows, needs sorting. Narrow must exist before this is called, or its query
        // fails.
        Strings all;
        for (const char* sql :
             {"Select KNO From P0 Order By KNO", "Select HO From WBT", "Select ZWNO From PzMakerKno",
              "Select KNO From PM", "Select KNO||' '||MO||' '||ZO From AST", "Select KNO From Narrow"})
            for (const std::string& value : Column(sql))
                all.push_back(value);
        return all;
    }
};

TEST_F(SubjectRename, NewCodeReachesEveryReferencingTable) {
    CreateNarrow(25);
    ASSERT_TRUE(Account("1012", "银行存款").Modify(&db, Account("1002"), true));
    EXPECT_EQ(Codes(), (Strings{"10021", "1012", "1012-3"}));
    // Read in query order: two codes from P0, then one each from WBT, PzMakerKno and PM, the
    // joined AST row, and Narrow. Replacing the leading 1002 turns 1002-3 into 1012-3, while the
    // neighbour 10021 stays.
    EXPECT_EQ(References(),
              (Strings{"10021", "1012-3", "1012-3", "1012-3", "1012-3", "1012-3 1012-3 1012", "1012-3"}));
}

TEST_F(SubjectRename, AFailingTableChangesNothing) {
    CreateNarrow(6);  // "10029-3" does not fit: the last statement of the cascade fails
    // Taken before the attempt, because the tables ahead of the failing one may already have been
    // updated when the error comes; equality afterwards shows that those updates were undone too.
    const Strings before = References();
    EXPECT_THROW(Account("10029", "银行存款").Modify(&db, Account("1002"), true), platform::SqlError);
    EXPECT_EQ(Codes(), (Strings{"1002", "1002-3", "10021"}));
    EXPECT_EQ(References(), before);
    // The error has to leave no transaction open, or later work on this connection would run
    // inside the failed one.
    EXPECT_EQ(db.transactionDepth(), 0);
}

TEST_F(LedgerTest, ItemModeCarriesCodesIntoItsLinesAndCurrenciesOnly) {
    Sql("Create Table XM (KNO Char(25), NA Char(30), CLAS Long, OP Char(1), FZ Char(1), FZN Char(10), "
        "DL Char(1), DLF Long, DLW Long, K0 Char(1), K1 Char(1), DW Char(1))");
    Sql("Create Table PX (KNO Char(25), MY Double)");
    Sql("Insert Into XM Values('5','项目',1,'0','0','','0',0,0,'','','')");
    Sql("Insert Into PX Values('5',1)");
    Sql("Insert Into WBT Values('0001','美元','5')");
    // A row in a ledger table with the same code as the item. It must still read 5 after the
    // rename, which shows that item mode does not reach into PM.
    Sql("Insert Into PM(KNO) Values('5')");
    CZwSubt renamed;  // item mode by default
    renamed.SetCode("6");
    renamed.SetName("项目");
    CZwSubt old;
    old.SetCode("5");
    ASSERT_TRUE(renamed.Modify(&db, old, true));
    EXPECT_EQ(Column("Select KNO From PX"), (Strings{"6"}));
    EXPECT_EQ(Column("Select HO From WBT"), (Strings{"6"}));
    EXPECT_EQ(Column("Select KNO From PM"), (Strings{"5"}));
    // The project lines do not keep an item from being deleted.
    Sql("Delete From PX");
    Sql("Delete From WBT");
    EXPECT_TRUE(renamed.DeleteWithCheck(&db, true));
}

TEST_F(LedgerTest, DeleteIsRefusedWhileAnythingRefersToTheAccount) {
    const struct {
        const char* label;
        const char* reference;
    } cases[] = {
        {"voucher line of a sub-account", "Insert Into P0(KNO,CER) Values('1002-1-1','A001')"},
        {"currency account", "Insert Into WBT Values('0001','美元','1002-1')"},
        {"bound sub-account", "Update SUBT Set OP='a' Where KNO='1002-1-1'"},
        {"project line", "Insert Into PM(KNO) Values('1002-1')"},
        {"asset card", "Insert Into AST(KNO) Values('1002-1')"},
        {"asset card's depreciation account", "Insert Into AST(MO) Values('1002-1')"},
        {"asset card's second account", "Insert Into AST(ZO) Values('1002-1')"},
        // The delete would take the sub-account, so its references hold the summary account too.
        {"project line of a sub-account", "Insert Into PM(KNO) Values('1002-1-1')"},
        {"asset card of a sub-account", "Insert Into AST(KNO) Values('1002-1-1')"},
        {"asset card's depreciation sub-account", "Insert Into AST(MO) Values('1002-1-1')"},
        {"asset card's second sub-account", "Insert Into AST(ZO) Values('1002-1-1')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The chart is rebuilt for each case, because the bound sub-account case alters SUBT
        // itself and its mark would otherwise cause the refusal in the cases after it.
        Sql("Delete From SUBT");
        // 1002-2 stands beside 1002-1 so that the latter is not an only sub-account, and 1002-1-1
        // lets a reference sit one level below the account being deleted.
        Seed({{"1002", "银行存款"}, {"1002-1", "工行"}, {"1002-1-1", "基本户"}, {"1002-2", "农行"}});
        Sql(c.reference);
        CZwSubt doomed = Account("1002-1");
        EXPECT_FALSE(doomed.DeleteWithCheck(&db, true));
        EXPECT_EQ(prompt.lastText(), "“1002-1”已被引用，不能删除！");
        EXPECT_EQ(Codes(), (Strings{"1002", "1002-1", "1002-1-1", "1002-2"}));
        // Each reference is removed again, so that the next refusal can come from that case's own
        // row alone.
        for (const char* table : {"P0", "WBT", "PM", "AST"})
            Sql(std::string("Delete From ") + table);
    }
    // Nothing left that refers to it: the account goes with its sub-accounts.
    Sql("Update SUBT Set OP='0'");
    EXPECT_TRUE(Account("1002-1").DeleteWithCheck(&db, true));
    EXPECT_EQ(Codes(), (Strings{"1002", "1002-2"}));
}

TEST_F(LedgerTest, FirstSubAccountTakesOverItsParentsReferencesAndAnOnlyOneGivesThemBack) {
    Seed({{"1002", "银行存款"}});
    AddLine("1002");
    Sql("Insert Into WBT Values('0001','美元','1002')");
    Sql("Insert Into AST(KNO,MO) Values('1002','1002')");
    // Once 1002 has a sub-account it is a summary account, so the insert itself moves the voucher
    // line, the currency account and both asset card columns down to 1002-1.
    ASSERT_TRUE(Account("1002-1", "工行").Insert(&db, true));
    EXPECT_EQ(Column("Select KNO From P0"), (Strings{"1002-1"}));
    EXPECT_EQ(Column("Select HO From WBT"), (Strings{"1002-1"}));
    // The two columns are joined without a separator: "1002-1" twice reads "1002-11002-1", and
    // after the way back "1002" twice reads "10021002".
    EXPECT_EQ(Column("Select KNO||MO From AST"), (Strings{"1002-11002-1"}));

    // A second sub-account moves nothing, and makes the first undeletable.
    ASSERT_TRUE(Account("1002-2", "农行").Insert(&db, true));
    EXPECT_EQ(Column("Select KNO From P0"), (Strings{"1002-1"}));
    EXPECT_FALSE(Account("1002-1").DeleteWithCheck(&db, true));

    // Once it is the only one again, deleting it hands everything back to the parent.
    ASSERT_TRUE(Account("1002-2").DeleteWithCheck(&db, true));
    // The order of the two deletes matters. While 1002-2 existed this same call was refused, as
    // the references had no single account to return to.
    ASSERT_TRUE(Account("1002-1").DeleteWithCheck(&db, true));
    EXPECT_EQ(Codes(), (Strings{"1002"}));
    EXPECT_EQ(Column("Select KNO From P0"), (Strings{"1002"}));
    EXPECT_EQ(Column("Select HO From WBT"), (Strings{"1002"}));
    EXPECT_EQ(Column("Select KNO||MO From AST"), (Strings{"10021002"}));
}

TEST_F(LedgerTest, BatchChangeGivesForeignCurrencyToLeavesOnly) {
    Seed({{"1002", "银行存款"}, {"1002-1", "工行"}, {"1003", "现金"}});
    CZwSubt mask(CZwSubt::ledgerMode), values(CZwSubt::ledgerMode);
    // Cleared first, so that just the two fields set to "1" below are marked for change; the new
    // values themselves come from the second record.
    mask.Clear();
    mask.m_strValue[CZwSubt::sFz] = "1";
    mask.m_strValue[CZwSubt::sFzn] = "1";
    values.m_strValue[CZwSubt::sFz] = "2";
    values.m_strValue[CZwSubt::sFzn] = "0001";
    CKwDataArray selection;
    for (const char* code : {"1002", "1002-1", "1003"}) {
        CZwSubt s = Account(code);
        // Fills the record from its stored row, so the batch change starts from the real account
        // and not from the helper's default name.
        s.Load(&db, scopeSelf);
        selection.Add(s);
    }
    CKwData::ApplyCommonValues(&db, mask, values, selection);
    // FZ and FZN are joined after the colon. "20001" is kind 2 with currency 0001; the summary
    // account 1002 reads "00001", so its kind stays 0 although the currency field was written.
    EXPECT_EQ(Column("Select KNO||':'||FZ||FZN From SUBT Order By KNO"),
              (Strings{"1002:00001", "1002-1:20001", "1003:20001"}));
}

TEST_F(LedgerTest, CopyRowsGivesEachCodeTheSameValues) {
    CZwSubt values = Account("1", "名");
    values.m_strValue[CZwSubt::sFz] = "1";
    CKwDataArray rows;
    values.CopyRows({"1001", "1002"}, rows);
    ASSERT_EQ(rows.GetSize(), 2);
    EXPECT_EQ(rows[1].GetCode(), "1002");
    EXPECT_EQ(rows[1].m_strValue[CZwSubt::sFz], "1");
    // The array hands out the base type, so the cast relies on CopyRows having made CZwSubt rows;
    // the mode has to be copied along with the field values.
    EXPECT_TRUE(static_cast<CZwSubt&>(rows[0]).IsLedgerMode());
}

TEST_F(LedgerTest, CurrencyNameAndQuotesInCodes) {
    Sql("Insert Into WBT Values('0001','美元','')");
    EXPECT_EQ(GetCurrencyName("0001", &db), "美元");
    // The quote is passed as part of the value, so the lookup finds no currency and gives an empty
    // name instead of a syntax error.
    EXPECT_EQ(GetCurrencyName("0'1", &db), "");
    // A quote in a code is a refused code, never broken SQL.
    EXPECT_FALSE(Account("10'1").Insert(&db, false));
    EXPECT_TRUE(Codes().empty());
}

}  // namespace
