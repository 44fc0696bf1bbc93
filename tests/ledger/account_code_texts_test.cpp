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

}  // namespace
