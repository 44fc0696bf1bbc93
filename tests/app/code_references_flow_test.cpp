// A code that changes or goes takes along what names it inside texts: report formulas, report
// variables, check topics, entry-type patterns, template lines and formulas. Each command is run as
// the set-up windows run it, both answers of its question are given, and the year file is read back.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "admin/data_check.h"
#include "common/query_rows.h"
#include "fixtures/program_test.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/entry_type_dlg.h"
#include "ledger/entry_type_dlg_edit.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_edit_dlg.h"
#include "reports/bb_calc_walk.h"
#include "reports/kwbb_doc.h"
#include "reports/sized_sheet.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

struct CodeReferencesFlow : test::ProgramTest {
    CDaoDatabase* db = nullptr;

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        db = &set->db();
        for (const char* code : {"6602", "6602-1", "16602", "66021", "1001", "5001", "2241"})
            Sql(std::string("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") + code +
                "','科目'," + (std::string(code).find('-') == std::string::npos ? "1" : "2") +
                ",'0','0','','0',1,0,'','','')");
        Sql("Insert Into PRG(KNO,NA,UN) Values('101','工程',''),('10101','一期',''),('201','甲','')");
        Sql("Insert Into CKDW(KNO,Na,Path) Values('001','一部',''),('002','二部','')");
        Sql("Insert Into Flxz(KNO,NA,KNOj,KNOd,Use0,Use1) Values('0001','费用','6602','1001','1','1')");
        Sql("Insert Into AutDir(N,NA,bz) Values(7,'计提',''),(8,'工程','')");
        Sql("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values"
            "(7,1,'费用','6602-1',1,'yjm(6602-1,1)',''),(8,1,'工程','5001\\10101\\201\\001',1,'1','')");
        Sql("Insert Into bbInfo(nNo,sNa,sCopyRight,sWritePsd,sReadPsd,nRowNum,nColNum) "
            "Values(1,'利润表','','','',10,4)");
        Sql("Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values"
            "(1,'1',3,5,'yjm(6602,12)+yjm(16602,12)+yjm(66021,12)'),(1,'1',3,6,'tp(0001,12)'),"
            "(1,'1',3,7,'yjm(\"5001\\10101\",12)'),(1,'1',3,8,'yjm(\"5001\\\\\\001\",12)')");
        Sql("Insert Into KWVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) Values(3,1,'#fy','yjm(6602,12)','',4)");
        Sql("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9005,1,'费用','yjm(6602,12)-yjm(6602-1,12)')");
    }
    void Sql(const std::string& sql) { db->execute(sql, platform::dbFailOnError); }
    Strings Column(const std::string& sql) { return test::ColumnValues(*db, sql); }
    // Every text that may name a code, in a fixed order.
    Strings Texts() {
        Strings out = Column("Select sValue From bbInfo5 Order By ny");
        for (const char* sql :
             {"Select SEXP From KWVAR Where nSoft=3", "Select CsVal From SysCsTab Where Cs=9005",
              "Select KNOj||'|'||KNOd From Flxz", "Select KNO||'|'||FML From AutCer Order By N"})
            for (std::string& text : Column(sql))
                out.push_back(std::move(text));
        return out;
    }
    // Answers the next question with Yes or No.
    void Answer(bool yes) { prompt.queueAnswer(yes ? platform::Answer::Yes : platform::Answer::No); }
};

struct Command {
    const char* id;
    std::function<bool(CodeReferencesFlow&)> run;
    Strings changed;  // the texts after a Yes, in the order of Texts()
};

bool RenameAccount(CodeReferencesFlow& t) {
    CZwSubtEdit edit(CZwSubt::ledgerMode, t.db);
    CZwSubtEditInput input;
    input.sLevel = "6610";
    input.sName = "销售费用";
    std::string code;
    bool focus = false;
    return edit.SaveChanged("6602", input, code, focus);
}

// An edit dialog shown, its code field typed, OK pressed: true when it closed.
template <typename Dialog>
bool TypeCode(Dialog& dialog, int id, const char* code) {
    dialog.show();
    dialog.template control<QLineEdit>(id)->setText(code);
    dialog.OnCommand(res::kIdOk);
    return !dialog.isVisible();
}

const Command kCommands[] = {
    {"AccountRenamed",
     RenameAccount,
     {"yjm(6610,12)+yjm(16602,12)+yjm(66021,12)", "tp(0001,12)", "yjm(\"5001\\10101\",12)",
      "yjm(\"5001\\\\\\001\",12)", "yjm(6610,12)", "yjm(6610,12)-yjm(6610-1,12)", "6610|1001",
      "6610-1|yjm(6610-1,1)", "5001\\10101\\201\\001|1"}},
    {"ProjectRenamed",
     [](CodeReferencesFlow& t) {
         CCkKmEditDlg edit(t.db, 1, "", "01", false);
         return TypeCode(edit, res::kPrjEditCode, "04");
     },
     {"yjm(6602,12)+yjm(16602,12)+yjm(66021,12)", "tp(0001,12)", "yjm(\"5001\\10401\",12)",
      "yjm(\"5001\\\\\\001\",12)", "yjm(6602,12)", "yjm(6602,12)-yjm(6602-1,12)", "6602|1001",
      "6602-1|yjm(6602-1,1)", "5001\\10401\\201\\001|1"}},
    {"UnitRenamed",
     [](CodeReferencesFlow& t) {
         CCkDwEditDlg edit(false, "001", t.db);
         return TypeCode(edit, res::kUnitEditCode, "009");
     },
     {"yjm(6602,12)+yjm(16602,12)+yjm(66021,12)", "tp(0001,12)", "yjm(\"5001\\10101\",12)",
      "yjm(\"5001\\\\\\009\",12)", "yjm(6602,12)", "yjm(6602,12)-yjm(6602-1,12)", "6602|1001",
      "6602-1|yjm(6602-1,1)", "5001\\10101\\201\\009|1"}},
    {"EntryTypeRecoded",
     [](CodeReferencesFlow& t) {
         CEntryTypeEditDlg edit(false, "0001", t.db);
         return TypeCode(edit, res::kEntryTypeCodeEdit, "0003");
     },
     {"yjm(6602,12)+yjm(16602,12)+yjm(66021,12)", "tp(0003,12)", "yjm(\"5001\\10101\",12)",
      "yjm(\"5001\\\\\\001\",12)", "yjm(6602,12)", "yjm(6602,12)-yjm(6602-1,12)", "6602|1001",
      "6602-1|yjm(6602-1,1)", "5001\\10101\\201\\001|1"}},
};

struct CommandFlow : CodeReferencesFlow, ::testing::WithParamInterface<std::size_t> {};

TEST_P(CommandFlow, NoChangesNothingAndYesCarriesEveryTextAlong) {
    const Command& command = kCommands[GetParam()];
    const Strings before = Texts();
    Answer(false);
    EXPECT_FALSE(command.run(*this));
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_NE(prompt.messages().front().text.find("选“否”取消这次修改"), std::string::npos)
        << prompt.messages().front().text;
    EXPECT_EQ(Texts(), before);

    prompt.clear();
    Answer(true);
    EXPECT_TRUE(command.run(*this)) << prompt.lastText();
    EXPECT_EQ(Texts(), command.changed);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandFlow, ::testing::Range<std::size_t>(0, std::size(kCommands)),
                         [](const auto& info) { return std::string(kCommands[info.param].id); });

TEST_F(CodeReferencesFlow, CalculationAndCheckListCodesTheYearFileNoLongerHas) {
    Sql("Delete From Subt Where KNO='6602-1'");
    Sql("Delete From PRG Where KNO Like '101*'");
    CKwbbDoc doc;
    doc.m_dataMain = test::SizedSheet(2, 3);
    doc.m_strPathName = "/reports/利润表.KVZ";
    doc.SetLayerText(0, 0, "yjm(6602,12)+yjm(6602-1,12)", 1);
    doc.SetLayerText(1, 1, "yjm(\"5001\\10101\",12)+tp(0002)+#fy", 1);
    doc.m_dataMain.varTable.m_vars.push_back({"#fy", "yjm(66021,12)+yjm(9999,12)", 4, ""});
    const Strings lines = CBbCalcWalk(doc).MissingCodes();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find(" A1：科目“6602-1”不存在"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" B2：项目“10101”不存在"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" B2：分录类型“0002”不存在"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("的变量#fy：科目“9999”不存在"), std::string::npos) << lines[3];

    std::vector<bool> missing;
    const Strings topics = MissingTopicCodes(db, {"主题1（费用）", "主题2"},
                                             {"yjm(6602,12)-yjm(6602-1,12)", "yjm(6602,12)"}, missing);
    EXPECT_EQ(topics, Strings{"主题1（费用）：科目“6602-1”不存在"});
    EXPECT_EQ(missing, (std::vector<bool>{true, false}));
}

}  // namespace
