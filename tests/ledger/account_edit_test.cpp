// Adding and changing one account with its opening balance: code proposals, refusals and saves.
#include "ledger/account_edit.h"

#include "core/code_moves.h"
#include "core/month_calendar.h"
#include "fixtures/other_program_codes.h"
#include "ledger/account_subject.h"
#include "ledger/opening_balance.h"
#include "ledger_fixture.h"

namespace {

using ledgertest::Strings;

struct AccountEditTest : ledgertest::LedgerTest {
    CZwSubtEdit edit{CZwSubt::ledgerMode, &db};

    void SetUp() override {
        LedgerTest::SetUp();
        WriteDefaultMonthCalendar(&db, set.year());
    }
    CZwSubtEditInput Input(const std::string& prefix, const std::string& level, const std::string& name) {
        CZwSubtEditInput in;
        in.sPrefix = prefix;
        in.sLevel = level;
        in.sName = name;
        return in;
    }
    Strings Openings() {
        return Column("Select KNO||'|'||F||'|'||MY||'|'||NU From P0 Where CER='' Order By KNO");
    }
};

TEST_F(AccountEditTest, NextCodeProposals) {
    const std::string longParent = "1234567890123456789012";  // a prefix of 23 leaves two digits
    Seed({{"1001", "现金"},
          {"1001-1", "a"},
          {"1001-2", "b"},
          {"1001-10", "c"},
          {"1001-10-5", "d"},
          {"2241", "其他应付款"},
          {"5502", "管理费用"},
          {longParent, "长"},
          {longParent + "-99", "e"}});
    const struct {
        std::string parent;
        std::string proposal;
    } cases[] = {{"1001", "11"}, {"5502", "1"}, {"", "1234567890123456789013"}, {longParent, "99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        EXPECT_EQ(edit.NextCode(c.parent), c.proposal);
    }
    Sql("Delete From SUBT Where KNO Like '12345*'");
    EXPECT_EQ(edit.NextCode(""), "5503");
}

TEST_F(AccountEditTest, RefusedInputAddsNothing) {
    Seed({{"1001", "现金"}});
    const struct {
        const char* level;
        const char* name;
        const char* message;
        bool focusCode;
    } cases[] = {
        {"", "甲", "账户代码不能为空值或小于1！", true},    {"0", "甲", "账户代码不能为空值或小于1！", true},
        {"000", "甲", "账户代码不能为空值或小于1！", true}, {"1x", "甲", "账户代码不能为空值或小于1！", true},
        {"1", "", "“账户名称”不能为空！", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        std::string code;
        bool focus = !c.focusCode;
        EXPECT_FALSE(edit.SaveNew(Input("1001-", c.level, c.name), code, focus));
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_EQ(focus, c.focusCode);
    }
    std::string code;
    bool focus = false;
    EXPECT_FALSE(
        edit.SaveNew(Input("", "1001", "重复"), code, focus));  // the record base refuses a duplicate
    EXPECT_EQ(Codes(), (Strings{"1001"}));
}

TEST_F(AccountEditTest, NewAccountWithOpeningAmount) {
    Seed({{"1001", "现金"}});
    auto in = Input("1001-", "007", "零钱");
    in.bOpeningShown = true;
    in.nDirection = -1;
    in.dAmount = 12.5;
    in.dQuantity = 3;  // a new account takes no quantity
    std::string code;
    bool focus = false;
    ASSERT_TRUE(edit.SaveNew(in, code, focus));
    EXPECT_EQ(code, "1001-7");
    EXPECT_EQ(Openings(), (Strings{"1001-7|-1|12.5|0.0"}));

    // Without a calendar the account stays, only its opening amount is missing.
    Sql("Delete From SysCsTab Where Cs=4");
    in.sLevel = "8";
    ASSERT_TRUE(edit.SaveNew(in, code, focus));
    EXPECT_EQ(prompt.lastText(), "请先设置业务月，否则不能保存期初余额。");
    EXPECT_EQ(Codes(), (Strings{"1001", "1001-7", "1001-8"}));
    EXPECT_EQ(Openings(), (Strings{"1001-7|-1|12.5|0.0"}));
}

TEST_F(AccountEditTest, OpeningInputForANewAccount) {
    Seed({{"1001", "现金"}, {"1002", "银行"}, {"1002-1", "工行"}, {"1003", "其他"}});
    ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1001", 1, 0, 100, &db));
    ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1002-1", 1, 0, 100, &db));
    EXPECT_TRUE(edit.NewAccountTakesOpening(""));
    EXPECT_FALSE(edit.NewAccountTakesOpening("1001"));  // its row moves to the first sub-account
    EXPECT_TRUE(edit.NewAccountTakesOpening("1002"));
    EXPECT_TRUE(edit.NewAccountTakesOpening("1003"));
    EXPECT_FALSE(edit.IsLeaf("1002"));
    EXPECT_TRUE(edit.IsLeaf("1002-1"));
}

TEST_F(AccountEditTest, ChangeRenamesAndReplacesTheOpeningBalance) {
    Seed({{"1001", "现金"}, {"1001-1", "零钱"}});
    Sql("Update SUBT Set FZ='1',FZN='元' Where KNO='1001-1'");
    ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1001-1", 1, 0, 100, &db));
    auto in = Input("1001-", "2", "备用金");
    in.bOpeningShown = true;
    in.nDirection = -1;
    in.dQuantity = 4;
    in.dAmount = 40;
    std::string code;
    bool focus = false;
    ASSERT_TRUE(edit.SaveChanged("1001-1", in, code, focus));
    EXPECT_EQ(code, "1001-2");
    EXPECT_EQ(Column("Select KNO||NA From SUBT Order By KNO"), (Strings{"1001现金", "1001-2备用金"}));
    EXPECT_EQ(Openings(), (Strings{"1001-2|-1|40.0|4.0"}));

    // Without auxiliary accounting the quantity is not kept.
    Sql("Update SUBT Set FZ='0',FZN='' Where KNO='1001-2'");
    ASSERT_TRUE(edit.SaveChanged("1001-2", in, code, focus));
    EXPECT_EQ(Openings(), (Strings{"1001-2|-1|40.0|0.0"}));

    EXPECT_FALSE(edit.SaveChanged("1001-2", Input("1001-", "0", "x"), code, focus));
    EXPECT_TRUE(focus);
}

// A changes 1001-1's name and opening; B, on a connection of B's own, saved another opening for it
// first. A is refused before anything is written: the account keeps its name, B's opening stays.
TEST_F(AccountEditTest, AnOpeningChangedMeanwhileIsNotOverwritten) {
    Seed({{"1001", "现金"}, {"1001-1", "零钱"}});
    ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1001-1", 1, 0, 100, &db));
    auto in = Input("1001-", "1", "备用金");
    in.bOpeningShown = true;
    in.dAmount = 150;
    in.shownOpening = OpeningFigures{1, 100, 0};
    {
        platform::Database b(db.name());
        ASSERT_TRUE(CZwOpening(CZwSubt::ledgerMode).Save("1001-1", 1, 0, 120, &b));
    }
    std::string code;
    bool focus = false;
    EXPECT_FALSE(edit.SaveChanged("1001-1", in, code, focus));
    EXPECT_EQ(prompt.lastText(),
              "“1001-1”的期初余额已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。");
    EXPECT_EQ(Column("Select KNO||NA From SUBT Order By KNO"), (Strings{"1001现金", "1001-1零钱"}));
    EXPECT_EQ(Openings(), (Strings{"1001-1|1|120.0|0.0"}));

    // Shown as it is now, the change goes through.
    in.shownOpening = OpeningFigures{1, 120, 0};
    EXPECT_TRUE(edit.SaveChanged("1001-1", in, code, focus)) << prompt.lastText();
    EXPECT_EQ(Openings(), (Strings{"1001-1|1|150.0|0.0"}));
}

// Another program swaps 6602-1 and 6602-3 (6602-1 → 6602-8, 6602-3 → 6602-1) while this program's
// account edit asks about the template line naming 6602-1, after its first look at the code: the
// look under the write lock refuses the account the user saw under another code, whose row here is
// the other account's alike. Without the swap the same edit stores.
TEST_F(AccountEditTest, AnAccountRecodedWhileTheQuestionIsReadIsRefusedInsideTheUnit) {
    struct SwapWhileAsked : platform::ScopedScriptedPrompt {
        std::string file;
        bool swap = false;
        platform::Answer show(const platform::Message& message) override {
            if (swap && message.buttons == platform::Buttons::YesNo) {
                swap = false;
                EXPECT_TRUE(test::SwapAccountsInOtherProgram(file));
            }
            return ScriptedPrompt::show(message);
        }
    };
    const struct {
        const char* name;
        bool isNew;  // a first sub-account under 6602-1, else 6602-1 recoded to 6602-5
        bool swap;
        Strings codes;
    } cases[] = {
        {"recode", false, true, {"6602", "6602-1", "6602-8"}},
        {"recode, no swap", false, false, {"6602", "6602-3", "6602-5"}},
        {"new under it", true, true, {"6602", "6602-1", "6602-8"}},
        {"new under it, no swap", true, false, {"6602", "6602-1", "6602-1-1", "6602-3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("Delete From Subt");
        Sql("Delete From P0");
        Sql("Delete From AutCer");
        // Two rows alike but for the code: only the code moves can tell them apart.
        Seed({{"6602", "管理费用"}, {"6602-1", "明细"}, {"6602-3", "明细"}});
        AddLine("6602-3", "B001");
        Sql("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(7,1,'费用','6602-1',1,'1','')");
        SwapWhileAsked asked;
        asked.file = db.name();
        asked.swap = c.swap;
        CZwSubtEditInput in = Input(c.isNew ? "6602-1-" : "6602-", c.isNew ? "1" : "5", "明细");
        in.shownAt = code_moves::Latest(&db);
        CZwSubt shown(CZwSubt::ledgerMode);
        shown.SetCode("6602-1");
        ASSERT_EQ(shown.Load(&db, scopeSelf), 1);
        std::string code;
        bool focus = false;
        const bool stored =
            c.isNew ? edit.SaveNew(in, code, focus) : edit.SaveChanged("6602-1", in, code, focus, &shown);
        EXPECT_EQ(stored, !c.swap);
        if (c.swap) {
            EXPECT_EQ(asked.lastText(), c.isNew
                                            ? "上级“6602-1”已被其他操作员删除或改了编码，不能插入“6602-1-1”！"
                                            : "“6602-1”已被其他操作员删除或改了编码，不能存盘！");
        }
        EXPECT_EQ(Codes(), c.codes);
        // 6602-3's line stays on the account it was booked on, under whatever code that has now.
        EXPECT_EQ(Column("Select Rtrim(KNO) From P0 Where CER='B001'"),
                  Strings{c.swap ? "6602-1" : "6602-3"});
        if (!c.swap) continue;
        // The dialog opened again on the list as it reads now stores what the user enters there.
        in.shownAt = code_moves::Latest(&db);
        ASSERT_EQ(shown.Load(&db, scopeSelf), 1);
        EXPECT_TRUE(c.isNew ? edit.SaveNew(in, code, focus)
                            : edit.SaveChanged("6602-1", in, code, focus, &shown))
            << asked.lastText();
        EXPECT_EQ(Codes(), c.isNew ? (Strings{"6602", "6602-1", "6602-1-1", "6602-8"})
                                   : (Strings{"6602", "6602-5", "6602-8"}));
    }
}

}  // namespace
