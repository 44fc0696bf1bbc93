// The ledger's commands that change or remove a code, with the texts that name it: entry-type
// patterns, template lines and formulas, template variables. Both answers of each question, and the
// year file read back.
#include <QLineEdit>

#include "fixtures/entry_types.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/entry_type_dlg_edit.h"
#include "ledger/ledger_code_places.h"
#include "ledger_fixture.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using ledgertest::Strings;

struct AccountCodeTextsTest : ledgertest::LedgerTest {
    void SetUp() override {
        LedgerTest::SetUp();
        Seed({{"6602", "销售费用"}, {"6602-1", "工资"}, {"16602", "甲"}, {"66021", "乙"}, {"1001", "现金"}});
        ASSERT_TRUE(test::insertEntryType(db, "0001", "费用", "6602;16602", "1001", 1, 1));
        Sql("Insert Into AutDir(N,NA,bz) Values(7,'计提','')");
        Sql("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values"
            "(7,1,'费用','6602-1',1,'yjm(6602-1,1)+tp(1)',''),(7,2,'现金','1001',-1,'yjm(66021,1)','')");
        Sql("Insert Into KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(1,0,'#fy','yjm(6602,12)','',4)");
    }
    Strings Texts() {
        Strings out = Column("Select KNO||'|'||KNOj||'|'||KNOd From Flxz");
        for (std::string& line : Column("Select KNO||'|'||FML From AutCer Order By RN"))
            out.push_back(std::move(line));
        out.push_back(Column("Select SEXP From KWVAR Where nSoft=1").at(0));
        return out;
    }
    void Answer(bool yes) { prompt.queueAnswer(yes ? platform::Answer::Yes : platform::Answer::No); }
    CZwSubtEditInput Input(const std::string& prefix, const std::string& level) {
        CZwSubtEditInput input;
        input.sPrefix = prefix;
        input.sLevel = level;
        input.sName = "名称";
        return input;
    }
};

TEST_F(AccountCodeTextsTest, ARenameAsksAndCarriesTheTextsAlongOrChangesNothing) {
    CZwSubtEdit edit(CZwSubt::ledgerMode, &db);
    const Strings before = Texts();
    std::string code;
    bool focus = false;
    Answer(false);
    EXPECT_FALSE(edit.SaveChanged("6602", Input("", "6610"), code, focus));
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(Count("Select Count(*) From Subt Where KNO In ('6602','6602-1')"), 2);
    const std::string question = prompt.lastText();
    for (const char* where : {"分录类型0001（费用）的借方科目", "分录模板7（计提）第1行的科目",
                              "分录模板7（计提）第1行的金额公式", "分录模板变量#fy"})
        EXPECT_NE(question.find(where), std::string::npos) << where << "\n" << question;
    EXPECT_EQ(question.find("第2行"), std::string::npos) << "66021 is another account";

    Answer(true);
    EXPECT_TRUE(edit.SaveChanged("6602", Input("", "6610"), code, focus));
    EXPECT_EQ(Texts(), (Strings{"0001|6610;16602|1001", "6610-1|yjm(6610-1,1)+tp(1)", "1001|yjm(66021,1)",
                                "yjm(6610,12)"}));
    EXPECT_EQ(Codes(), (Strings{"1001", "16602", "66021", "6610", "6610-1"}));
}

TEST_F(AccountCodeTextsTest, AFirstSubAccountTakesTheTemplateLinesOfItsParentWhenTheUserAgrees) {
    CZwSubtEdit edit(CZwSubt::ledgerMode, &db);
    std::string code;
    bool focus = false;
    Answer(false);
    EXPECT_FALSE(edit.SaveNew(Input("1001-", "1"), code, focus));
    EXPECT_NE(prompt.lastText().find("分录模板7（计提）第2行的科目"), std::string::npos) << prompt.lastText();
    EXPECT_EQ(Count("Select Count(*) From Subt Where KNO='1001-1'"), 0);

    Answer(true);
    EXPECT_TRUE(edit.SaveNew(Input("1001-", "1"), code, focus));
    EXPECT_EQ(Column("Select KNO From AutCer Order By RN"), (Strings{"6602-1", "1001-1"}));
    // The entry type's pattern covers the new sub-account as it is: it is left alone.
    EXPECT_EQ(Column("Select KNOd From Flxz"), Strings{"1001"});
}

TEST_F(AccountCodeTextsTest, TextsCountAsReferencesOfADelete) {
    CZwSubt account(CZwSubt::ledgerMode);
    account.SetCode("66021");
    std::string message;
    // Named only in a template formula: the only top-level account of its name cannot go.
    EXPECT_EQ(account.CheckDelete(&db, message), 0);
    EXPECT_EQ(message, "“66021”已被引用，不能删除！");
    Sql("Update AutCer Set FML='1' Where RN=2");
    EXPECT_EQ(account.CheckDelete(&db, message), 1);
}

TEST_F(AccountCodeTextsTest, AnEntryTypeRecodeCarriesItsFormulasAndADeleteIsRefusedWhileNamed) {
    test::TestDialogHost host;
    ASSERT_TRUE(set.logOn("101"));
    {
        CEntryTypeEditDlg edit(false, "0001", &db);
        edit.show();
        edit.control<QLineEdit>(res::kEntryTypeCodeEdit)->setText("0003");
        Answer(true);
        edit.OnCommand(res::kIdOk);
        EXPECT_FALSE(edit.isVisible()) << prompt.lastText();
    }
    EXPECT_EQ(Column("Select FML From AutCer Where RN=1"), Strings{"yjm(6602-1,1)+tp(0003)"});
    EXPECT_FALSE(ChangeCodeWithTexts(&db, code_refs::CodeKind::entryType, "0003", {}, [] { return true; }));
    EXPECT_NE(prompt.lastText().find("分录类型“0003”还在下列地方被引用，不能删除！"), std::string::npos)
        << prompt.lastText();
}

// Older year files keep an item table XM with its lines PX. No stored text names an item: the fetch
// functions read P0 and PM, entry types and templates choose ledger accounts. So an item sharing a
// ledger account's code is renamed and deleted without a word about the ledger's texts.
TEST_F(AccountCodeTextsTest, AnItemOfTheOldItemTableLeavesTheLedgersTextsAlone) {
    Sql("Create Table XM (KNO Char(25), NA Char(30), CLAS Long, OP Char(1), FZ Char(1), FZN Char(10), "
        "DL Char(1), DLF Long, DLW Long, K0 Char(1), K1 Char(1), DW Char(1))");
    Sql("Create Table PX (KNO Char(25), MY Double)");
    Sql("Insert Into XM Values('6602','项目',1,'0','0','','0',0,0,'','',''),"
        "('6602-1','子项',2,'0','0','','0',0,0,'','','')");
    Sql("Insert Into PX Values('6602-1',1)");
    const Strings before = Texts();
    CZwSubtEdit edit(CZwSubt::itemMode, &db);
    std::string code;
    bool focus = false;
    EXPECT_TRUE(edit.SaveChanged("6602", Input("", "6610"), code, focus)) << prompt.lastText();
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
    EXPECT_EQ(Column("Select KNO From XM Order By KNO"), (Strings{"6610", "6610-1"}));
    EXPECT_EQ(Column("Select KNO From PX"), Strings{"6610-1"});
    EXPECT_EQ(Texts(), before);
    EXPECT_EQ(Codes(), (Strings{"1001", "16602", "6602", "6602-1", "66021"}));

    Sql("Delete From PX");
    CZwSubt item(CZwSubt::itemMode);
    item.SetCode("6610-1");
    EXPECT_TRUE(item.DeleteWithCheck(&db, true)) << prompt.lastText();
    EXPECT_EQ(Texts(), before);
}

}  // namespace
