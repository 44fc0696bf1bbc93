// A code that changes or goes takes along what names it inside texts: report formulas, report
// variables, check topics, entry-type patterns, template lines and formulas. Each command is run as
// the set-up windows run it, both answers of its question are given, and the year file is read back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <thread>

#include "admin/backup_restore.h"
#include "admin/data_check.h"
#include "app/zw_app.h"
#include "common/file_size_limit.h"
#include "common/query_rows.h"
#include "common/temp_folder.h"
#include "core/data_access.h"
#include "core/kw_mdb_bak.h"
#include "fixtures/account_rename.h"
#include "fixtures/account_set.h"
#include "fixtures/program_test.h"
#include "fixtures/report_frame.h"
#include "forms/acc_calc.h"
#include "ledger/account_edit.h"
#include "ledger/account_edit_dlg.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/entry_type_dlg.h"
#include "ledger/entry_type_dlg_edit.h"
#include "ledger/ledger_code_places.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_km_edit_dlg.h"
#include "reports/bb_calc_walk.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "reports/report_file_code_refs.h"
#include "reports/report_file_record_check.h"
#include "reports/sized_sheet.h"
#include "res/account_edit_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "ui/code_list_dlg.h"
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
    doc.SetLayerText(1, 1, "yjm(\"5001\\10101\",12)+tp(0002)+#fy+yjm(#km,12)+yjm(99*,12)+yjm(66*,1)", 1);
    // A variable holding a code is checked where a fetch takes it; #f is not named by #fy.
    doc.m_dataMain.varTable.m_vars.push_back({"#fy", "yjm(66021,12)+yjm(9999,12)", 4, ""});
    doc.m_dataMain.varTable.m_vars.push_back({"#km", "\"9998\"", 4, ""});
    doc.m_dataMain.varTable.m_vars.push_back({"#f", "yjm(9997,12)", 4, ""});
    const Strings lines = CBbCalcWalk(doc).MissingCodes();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find(" A1：科目“6602-1”不存在"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(" B2：项目“10101”不存在"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" B2：分录类型“0002”不存在"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find(" B2：科目“99*”不存在"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("的变量#fy：科目“9999”不存在"), std::string::npos) << lines[4];
    EXPECT_NE(lines[5].find("的变量#km：科目“9998”不存在"), std::string::npos) << lines[5];

    std::vector<bool> missing;
    const Strings topics = MissingTopicCodes(db, {"主题1（费用）", "主题2"},
                                             {"yjm(6602,12)-yjm(6602-1,12)", "yjm(6602,12)"}, missing);
    EXPECT_EQ(topics, Strings{"主题1（费用）：科目“6602-1”不存在"});
    EXPECT_EQ(missing, (std::vector<bool>{true, false}));
}

// A second operator saves report 1 on a connection of its own while the rename's question is open:
// the report's rows are written anew (other row ids), a text typed into A1 and the listed C5 formula
// changed. The rename rewrites the texts as stored when it runs: B's text stays, B's formula gets the
// new code with its "*2".
TEST_F(CodeReferencesFlow, ASaveWhileTheQuestionIsOpenIsKeptAndItsFormulaRewritten) {
    struct Racing : platform::ScriptedPrompt {
        std::function<void()> meanwhile;
        platform::Answer show(const platform::Message& message) override {
            if (meanwhile) std::exchange(meanwhile, {})();
            return ScriptedPrompt::show(message);
        }
    } racing;
    platform::Prompt* const previous = platform::installPrompt(&racing);
    CDaoDatabase other(db->name(), CDaoDatabase::OpenMode::Existing);
    racing.meanwhile = [&] {
        struct Row {
            std::int64_t column, row;
            std::string value;
        };
        std::vector<Row> rows{{1, 1, "B的文字"}};
        {
            platform::Statement read(other, "Select nx,ny,sValue From bbInfo5 Where nNo=1 Order By ny Desc");
            while (read.step())
                rows.push_back({read.int64(0), read.int64(1), read.text(2)});
        }
        for (Row& row : rows)
            if (row.row == 5) row.value = "yjm(6602,12)*2";
        platform::Transaction save(other);
        other.execute("Delete From bbInfo5 Where nNo=1", platform::dbFailOnError);
        platform::Statement insert(other, "Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(1,'1',?,?,?)");
        for (const Row& row : rows) {
            insert.bind(1, row.column).bind(2, row.row).bind(3, std::string_view(row.value));
            insert.step();
            insert.reset();
        }
        save.commit();
    };
    racing.queueAnswer(platform::Answer::Yes);
    const bool renamed = RenameAccount(*this);
    platform::installPrompt(previous);
    EXPECT_TRUE(renamed);
    EXPECT_EQ(Column("Select nx||ny||':'||sValue From bbInfo5 Order By ny,nx"),
              (Strings{"11:B的文字", "35:yjm(6610,12)*2", "36:tp(0001,12)", "37:yjm(\"5001\\10101\",12)",
                       "38:yjm(\"5001\\\\\\001\",12)"}));
}

// Report 5 kept in the year file is open in a window, which would write the old code back when saved
// (and blame another operator): the rename is refused until the window is closed.
TEST_F(CodeReferencesFlow, AYearFileReportOpenInAWindowRefusesTheChange) {
    CKwbbData sheet = test::SizedSheet(2, 2);
    sheet.sNa = "费用表";
    sheet.aCells[3] = "\x01yjm(6602,12)";
    ASSERT_TRUE(sheet.SaveAllToDb(5, "", false, db));
    auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
    ASSERT_NE(reports, nullptr);
    ASSERT_NE(reports->OpenReportDocument({}, 1, 5, {}, false), nullptr);
    prompt.clear();
    Answer(true);
    EXPECT_FALSE(RenameAccount(*this));
    EXPECT_EQ(prompt.messages().size(), 1u) << "refused before the question is asked";
    EXPECT_EQ(prompt.lastText(),
              "报表(5)费用表正在报表窗口中打开，窗口存盘时会写回旧的代码。\n"
              "请先关闭报表窗口，再修改科目“6602”。");
    EXPECT_EQ(Column("Select KNO From Subt Where KNO='6602'"), Strings{"6602"});
}

// A change of code length in the 单位 or 项目科目 dialog recodes every code of the kind: the question
// lists the texts that name them and Yes carries them all, each token once (001 never becomes 00001).
TEST_F(CodeReferencesFlow, ACodeLengthChangeCarriesTheTextsOfEveryCode) {
    for (const char* line : {"'10101','','001',1,141359.94", "'10101','','002',1,270614.30"})
        Sql(std::string("Insert Into PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,bz,JC) Values("
                        "'20060101','',1,'','5001',") +
            line + ",0,'4','01','','')");
    const Strings texts = Texts();
    // The report figures the unit and project formulas give, before and after.
    const auto figures = [&](const Strings& formulas) {
        Strings values;
        for (const std::size_t i : {std::size_t{2}, std::size_t{3}}) {
            CCaculateChild calc;
            calc.m_VarTable.SetDefaults(&app);
            std::string value;
            int type = 0;
            values.push_back(calc.Calculate(formulas.at(i), value, type) ? value : "error");
        }
        return values;
    };
    const Strings before = figures(texts);
    EXPECT_EQ(before, (Strings{"411974.24", "141359.94"}));
    {
        CCkDwDlg units(0, "", db);
        units.show();
        Answer(true);
        Answer(false);
        units.ChangeCodeLength(4);
        EXPECT_NE(prompt.lastText().find("单位或部门代码的长度由3改为4，下列地方还引用着这些代码：\n"),
                  std::string::npos)
            << prompt.lastText();
        EXPECT_EQ(Column("Select KNO From CKDW Order By KNO"), (Strings{"001", "002"}));
        EXPECT_EQ(Texts(), texts);
        Answer(true);
        Answer(true);
        units.ChangeCodeLength(4);
        EXPECT_EQ(Column("Select KNO From CKDW Order By KNO"), (Strings{"0001", "0002"}));
    }
    {
        CCkKmDlg projects(db, kCodeBrowse, "1", true);
        projects.show();
        Answer(true);
        Answer(true);
        projects.ChangeLevelLength(3);
    }
    EXPECT_EQ(Column("Select KNO From PRG Order By KNO"), (Strings{"1001", "100101", "201"}));
    Strings changed = texts;
    changed[2] = "yjm(\"5001\\100101\",12)";
    changed[3] = "yjm(\"5001\\\\\\0001\",12)";
    changed[8] = "5001\\100101\\201\\0001|1";
    EXPECT_EQ(Texts(), changed);
    EXPECT_EQ(figures(changed), before);
}

// The forms' column formulas: the project and unit detail table's amount columns and a computed column;
// its title carries the per-page totals mark, which the question leaves out.
struct FormFormulaFlow : CodeReferencesFlow {
    void SetUp() override {
        CodeReferencesFlow::SetUp();
        Sql("Insert Into KwFormList(nFlag,nForm,sFna,nOpen,nTopNum) "
            "Values(261,0,char(9)||'项目、单位明细表',1,2)");
        Sql("Insert Into KwFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) Values"
            "(261,0,0,100,1515,0,2,'销售费用/NUMBER/RIGHT/1/0/y(6602)-y(6602-1,1)'),"
            "(261,0,1,100,1515,0,2,'其他费用/NUMBER/RIGHT/1/0/y(16602)+y(66021)'),"
            "(261,0,2,100,1515,0,2,'工程/NUMBER/RIGHT/1/0/y(5001\\10101\\\\001)'),"
            "(261,0,3,100,1515,0,2,'类型/NUMBER/RIGHT/12/0/tp(0001)/100'),"
            "(261,0,4,100,1515,0,2,'二部/NUMBER/RIGHT/1/0/y(5001\\\\\\002)')");
    }
    Strings Formulas() { return Column("Select sFormula From KwFormFormula Order By nCol"); }
};

struct FormCase {
    std::size_t command;  // in kCommands
    const char* column;   // the column the question names
    Strings changed;      // the formulas after a Yes
};

const Strings kFormulas{"销售费用/NUMBER/RIGHT/1/0/y(6602)-y(6602-1,1)",
                        "其他费用/NUMBER/RIGHT/1/0/y(16602)+y(66021)",
                        "工程/NUMBER/RIGHT/1/0/y(5001\\10101\\\\001)", "类型/NUMBER/RIGHT/12/0/tp(0001)/100",
                        "二部/NUMBER/RIGHT/1/0/y(5001\\\\\\002)"};

Strings With(std::size_t column, const char* formula) {
    Strings formulas = kFormulas;
    formulas.at(column) = formula;
    return formulas;
}

const FormCase kFormCases[] = {
    {0, "“销售费用”栏的栏公式：y(6602)-y(6602-1,1)",
     With(0, "销售费用/NUMBER/RIGHT/1/0/y(6610)-y(6610-1,1)")},
    {1, "“工程”栏的栏公式：y(5001\\10101\\\\001)", With(2, "工程/NUMBER/RIGHT/1/0/y(5001\\10401\\\\001)")},
    {2, "“工程”栏的栏公式：y(5001\\10101\\\\001)", With(2, "工程/NUMBER/RIGHT/1/0/y(5001\\10101\\\\009)")},
    {3, "“类型”栏的栏公式：tp(0001)/100", With(3, "类型/NUMBER/RIGHT/12/0/tp(0003)/100")},
};

struct FormCommandFlow : FormFormulaFlow, ::testing::WithParamInterface<std::size_t> {};

TEST_P(FormCommandFlow, TheQuestionNamesTheFormColumnAndYesCarriesItsFormula) {
    const FormCase& c = kFormCases[GetParam()];
    Answer(false);
    EXPECT_FALSE(kCommands[c.command].run(*this));
    ASSERT_FALSE(prompt.messages().empty());
    const std::string question = prompt.messages().front().text;
    EXPECT_NE(question.find(std::string("文档模板“项目、单位明细表”（模板号261，序号0）") + c.column),
              std::string::npos)
        << question;
    EXPECT_EQ(question.find("其他费用"), std::string::npos) << "16602 and 66021 are other accounts";
    EXPECT_EQ(Formulas(), kFormulas);

    prompt.clear();
    Answer(true);
    EXPECT_TRUE(kCommands[c.command].run(*this)) << prompt.lastText();
    EXPECT_EQ(Formulas(), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Commands, FormCommandFlow, ::testing::Range<std::size_t>(0, std::size(kFormCases)),
                         [](const auto& info) {
                             return std::string(kCommands[kFormCases[info.param].command].id);
                         });

TEST_F(FormFormulaFlow, AUnitNamedOnlyByAFormColumnIsNotDeleted) {
    bool deleted = false;
    EXPECT_FALSE(ChangeCodeWithTexts(db, code_refs::CodeKind::unit, "002", {}, [&] {
        deleted = true;
        return true;
    }));
    EXPECT_FALSE(deleted);
    EXPECT_NE(prompt.lastText().find("文档模板“项目、单位明细表”（模板号261，序号0）“二部”栏的栏公式"),
              std::string::npos)
        << prompt.lastText();
    EXPECT_EQ(Formulas(), kFormulas);
}

// Reports kept as files in the account set's folder: a report (fetch and audit layers, a variable),
// a sub-table file whose extension is in small letters, and a report naming only 16602 and 66021.
struct ReportFilesFlow : CodeReferencesFlow {
    static constexpr const char* kReport = "2006/12/1.KVZ";
    static constexpr const char* kSubTable = "2006/12/1/3.wmx";
    static constexpr const char* kOther = "other.KVZ";
    // The change's own work on the year file: the accounts 6602 and below take 6610.
    void RenameInSubt() { Sql("Update Subt Set KNO='6610'||substr(KNO,5) Where KNO In ('6602','6602-1')"); }

    void SetUp() override {
        CodeReferencesFlow::SetUp();
        CKwbbData report = test::SizedSheet(7, 4);
        Cell(report, 0, 0) = "6602销售费用";
        Cell(report, 2, 4) =
            "销售费用\x01yjm(6602,12)+yjm(6602-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6602,12)>=0";
        Cell(report, 2, 5) = "\x01yjm(\"6602\\10101\",12)";
        report.varTable.m_vars.push_back({"#fy", "yjm(6602,12)", 4, "费用"});
        Save(kReport, report);
        CKwbbData subTable = test::SizedSheet(2, 2);
        Cell(subTable, 1, 1) = "yjm(6602-1,1)";
        Save(kSubTable, subTable);
        CKwbbData other = test::SizedSheet(2, 2);
        Cell(other, 0, 0) = "\x01yjm(16602,12)+yjm(66021,12)";
        Save(kOther, other);
    }
    static std::string& Cell(CKwbbData& sheet, int column, int row) {
        return sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum + column));
    }
    static std::string Cell(const CKwbbData& sheet, int column, int row) {
        return sheet.aCells.at(static_cast<std::size_t>(row * sheet.nColNum + column));
    }
    std::string Path(const char* relative) const { return set->folder() + "/" + relative; }
    void Save(const char* relative, const CKwbbData& sheet) {
        std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
        ASSERT_TRUE(sheet.SaveFile(Path(relative)));
    }
    CKwbbData Load(const char* relative) {
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(Path(relative))) << relative;
        return sheet;
    }
    // Every report file of the account set's folder (and any temporary one beside it) with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(set->folder()))
            if (const std::string name =
                    QString::fromStdString(entry.path().filename().string()).toUpper().toStdString();
                entry.is_regular_file() &&
                (name.find(".KVZ") != std::string::npos || name.find(".WMX") != std::string::npos)) {
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().lexically_relative(set->folder()).generic_string()] =
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return files;
    }
    // 会计科目 → 修改: account 6602 becomes 6610 in the account dialog; true when it closed.
    bool RenameInDialog() {
        CZwSubtEditDlg dialog(CZwSubt::ledgerMode, db, "6602", "", false);
        dialog.show();
        test::setEditText(dialog, res::kAccountLevelEdit, "6610");
        dialog.OnCommand(res::kIdOk);
        return dialog.result() == QDialog::Accepted;
    }
    Strings AccountCodes() { return Column("Select KNO From Subt Where KNO Like '66*' Order By KNO"); }
    // Another program writes over a text of the file where it lies, as long as it was, and sets the
    // modification time back: only the change time tells.
    void WriteInPlaceKeepingTheTimes(const char* relative, std::string_view from, std::string_view to) {
        std::string bytes = Files().at(relative);
        const std::string old = platform::toGb18030(from);
        const std::size_t at = bytes.find(old);
        ASSERT_NE(at, std::string::npos);
        bytes.replace(at, old.size(), platform::toGb18030(to));
        struct stat before {};
        ASSERT_EQ(::stat(Path(relative).c_str(), &before), 0);
        std::fstream file(Path(relative), std::ios::binary | std::ios::in | std::ios::out);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path(relative).c_str(), times, 0), 0);
    }
};

TEST_F(ReportFilesFlow, TheQuestionListsTheFilesAndYesRewritesOnlyTheCodesOwnTokens) {
    const auto before = Files();
    const Strings texts = Texts();
    Answer(false);
    EXPECT_FALSE(RenameInDialog());
    ASSERT_FALSE(prompt.messages().empty());
    const std::string question = prompt.messages().front().text;
    for (const char* line :
         {"报表文件“2006/12/1.KVZ” C5的取数公式：yjm(6602,12)+yjm(6602-1,12)+yjm(16602,12)+yjm(66021,12)\n",
          "报表文件“2006/12/1.KVZ” C5的审核公式：yjm(6602,12)>=0\n",
          "报表文件“2006/12/1.KVZ” C6的取数公式：yjm(\"6602\\10101\",12)\n",
          "报表文件“2006/12/1.KVZ”的变量#fy：yjm(6602,12)\n", "报表文件“2006/12/1/3.wmx” B2：yjm(6602-1,1)\n",
          "账套文件夹以外、其下四层以下和隐藏文件夹中保存的报表文件没有查找；sql()"
          "的文字和算出的代码不随着修改。"
          "打开任何报表按F5计算时，信息框都会列出其公式中已不存在的代码。\n"})
        EXPECT_NE(question.find(line), std::string::npos) << line << "\n" << question;
    EXPECT_EQ(question.find("other.KVZ"), std::string::npos);
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Texts(), texts);

    prompt.clear();
    Answer(true);
    EXPECT_TRUE(RenameInDialog()) << prompt.lastText();
    EXPECT_EQ(AccountCodes(), (Strings{"66021", "6610", "6610-1"}));
    CKwbbData report = Load(kReport);
    EXPECT_EQ(Cell(report, 0, 0), "6602销售费用");
    EXPECT_EQ(Cell(report, 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6610,12)>=0");
    EXPECT_EQ(Cell(report, 2, 5), "\x01yjm(\"6610\\10101\",12)");
    ASSERT_EQ(report.varTable.m_vars.size(), 1u);
    EXPECT_EQ(report.varTable.m_vars[0].m_strExp, "yjm(6610,12)");
    EXPECT_EQ(report.varTable.m_vars[0].m_strNote, "费用");
    CKwbbData subTable = Load(kSubTable);
    EXPECT_EQ(Cell(subTable, 1, 1), "yjm(6610-1,1)");
    const auto after = Files();
    EXPECT_EQ(after.size(), before.size());  // no temporary file left
    EXPECT_EQ(after.at(kOther), before.at(kOther));
    EXPECT_EQ(Texts().front(), "yjm(6610,12)+yjm(16602,12)+yjm(66021,12)");
}

// A full disk while the report file's new content is written (a file-size limit): the change is made,
// the sub-table file rewritten, the report file keeps its old content whole and stays recorded, and
// the next completion makes it.
TEST_F(ReportFilesFlow, AFullDiskLeavesTheFileWholeAndRecordedUntilTheNextCompletion) {
    const auto before = Files();
    Answer(true);
    // The limit stands while the report file is rewritten (the year file is written past it).
    std::optional<test::FileSizeLimit> limit;
    report_files::SetFault([&](report_files::FaultPoint point, const std::string& name) {
        if (point != report_files::FaultPoint::beforeFile) return;
        if (name == kReport)
            limit.emplace(256);
        else
            limit.reset();
    });
    EXPECT_TRUE(RenameInDialog());
    report_files::SetFault({});
    limit.reset();
    EXPECT_EQ(prompt.lastText(),
              "下列报表文件未能按修改的代码改好，其中仍是原来的代码；下次登录、修改代码或打开报表时会再改：\n"
              "报表文件“2006/12/1.KVZ”：磁盘已满（或已达到容许的大小）\n");
    EXPECT_EQ(Files().at(kReport), before.at(kReport));
    EXPECT_EQ(Files().size(), before.size());  // no temporary left
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_EQ(AccountCodes(), (Strings{"66021", "6610", "6610-1"}));
    EXPECT_EQ(test::FilesBehindHead(db), Strings{kReport});

    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(prompt.lastText(), "下列报表文件已按此前修改的代码改好：\n报表文件“2006/12/1.KVZ”\n");
    EXPECT_EQ(Cell(Load(kReport), 2, 5), "\x01yjm(\"6610\\10101\",12)");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// A report file open in a report window would be written back with the old code when the window is
// saved: the change is refused until the window is closed.
TEST_F(ReportFilesFlow, AReportFileOpenInAWindowRefusesTheChange) {
    auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
    ASSERT_NE(reports, nullptr);
    ASSERT_NE(reports->OpenReportDocument(Path(kSubTable), 0, -1, "", false), nullptr);
    const auto before = Files();
    prompt.clear();
    Answer(true);
    EXPECT_FALSE(RenameInDialog());
    EXPECT_EQ(prompt.messages().size(), 1u) << "refused before the question is asked";
    EXPECT_EQ(prompt.lastText(),
              "报表文件“2006/12/1/3.wmx”、“2006/12/1.KVZ”正在报表窗口中打开，窗口存盘时会写回旧的代码。\n"
              "请先关闭报表窗口，再修改科目“6602”。");
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(AccountCodes(), (Strings{"6602", "6602-1", "66021"}));
}

// A file that is gone once the year file has committed (a folder took its name meanwhile) leaves
// nothing to rewrite or tell, the record being by content; the other files are rewritten.
TEST_F(ReportFilesFlow, AFileGoneAfterTheCommitLeavesTheOthersRewritten) {
    Answer(true);
    const code_refs::CodeChange change{code_refs::CodeKind::account, "6602", "6610",
                                       code_refs::Match::subtree};
    EXPECT_TRUE(code_refs::ChangeWithTexts(db, change, [&] {
        std::filesystem::remove(Path(kSubTable));
        std::filesystem::create_directory(Path(kSubTable));
        RenameInSubt();
        return true;
    }));
    EXPECT_TRUE(std::filesystem::is_directory(Path(kSubTable)));
    CKwbbData report = Load(kReport);
    EXPECT_EQ(Cell(report, 2, 5), "\x01yjm(\"6610\\10101\",12)");
    EXPECT_EQ(Texts().front(), "yjm(6610,12)+yjm(16602,12)+yjm(66021,12)");
}

// The rewrite takes the bytes the search read only while the file's stamp is the same: another program
// writing the report in place after the search, keeping its size and its modification time, has its
// content rewritten, not the one the search read; the files nobody touched are rewritten from the search.
TEST_F(ReportFilesFlow, AFileWrittenInPlaceAfterTheSearchIsRewrittenFromWhatItHoldsThen) {
    // A file changed a moment before it is read has a stamp that could not tell a later write.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Answer(true);
    const code_refs::CodeChange change{code_refs::CodeKind::account, "6602", "6610",
                                       code_refs::Match::subtree};
    EXPECT_TRUE(code_refs::ChangeWithTexts(db, change, [&] {
        WriteInPlaceKeepingTheTimes(kReport, "6602销售", "6602管理");
        RenameInSubt();
        return true;
    }));
    CKwbbData report = Load(kReport);
    EXPECT_EQ(Cell(report, 0, 0), "6602管理费用");
    EXPECT_EQ(Cell(report, 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6610,12)>=0");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// Another program writes a report between the commit of its new content's mark and the rename over it
// (in place, its size and modification time kept): the new content is not put over it, the file is
// prepared again from what it then holds. The files were saved a moment before the search, or long
// enough before that the check rests on the file's stamp alone.
struct WrittenBeforeTheRenameFlow : ReportFilesFlow, ::testing::WithParamInterface<bool> {
    void TearDown() override { report_files::SetFault({}); }
};

TEST_P(WrittenBeforeTheRenameFlow, TheFileIsPreparedAgainFromWhatItHolds) {
    if (GetParam()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bool written = false;
    report_files::SetFault([&](report_files::FaultPoint point, const std::string& name) {
        if (point != report_files::FaultPoint::marked || name != kReport || written) return;
        written = true;
        WriteInPlaceKeepingTheTimes(kReport, "6602销售", "6602管理");
    });
    Answer(true);
    EXPECT_TRUE(RenameAccount(*this));
    report_files::SetFault({});
    EXPECT_TRUE(written);
    CKwbbData report = Load(kReport);
    EXPECT_EQ(Cell(report, 0, 0), "6602管理费用");
    EXPECT_EQ(Cell(report, 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6610,12)>=0");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
    EXPECT_EQ(Files().size(), 3u);  // no temporary left
}

INSTANTIATE_TEST_SUITE_P(SavedBefore, WrittenBeforeTheRenameFlow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LongEnough" : "AMoment"; });

// A rename cut off (the fault stands in for a kill) after the year file's commit, before a file, with
// its temporary written, with the new content's mark committed, or with the file replaced but still
// recorded: the next log-on's completion brings every report file to the new code, each step applied
// once, and leaves no temporary. The second rename maps a code back onto the first one's old code
// (6602 → 6610 left pending on a read-only report, then 66021 → 6602): a step applied twice shows.
struct CutOff {
    const char* id;
    report_files::FaultPoint point;
    int file;  // the file (in the order completed) at which it is cut off
};
const CutOff kCutOffs[] = {
    {"AfterTheCommit", report_files::FaultPoint::pending, 0},
    {"BeforeTheFirstFile", report_files::FaultPoint::beforeFile, 0},
    {"FirstTemporaryWritten", report_files::FaultPoint::temporaryWritten, 0},
    {"FirstMarked", report_files::FaultPoint::marked, 0},
    {"FirstReplaced", report_files::FaultPoint::replaced, 0},
    {"SecondTemporaryWritten", report_files::FaultPoint::temporaryWritten, 1},
    {"SecondMarked", report_files::FaultPoint::marked, 1},
    {"SecondReplaced", report_files::FaultPoint::replaced, 1},
};

struct Killed {};

// 6602 → 6610 left pending on a read-only report, then 66021 → 6602 maps a code back onto the first
// rename's old code.
struct BackAndForthFlow : ReportFilesFlow {
    void TearDown() override { report_files::SetFault({}); }
    void ReadOnly(const char* relative, bool readOnly) {
        using std::filesystem::perms;
        std::filesystem::permissions(Path(relative), readOnly ? perms::owner_read | perms::group_read
                                                              : perms::owner_read | perms::owner_write);
    }
    // 66021 → 6602, the report made writable inside the change's unit of work.
    bool RenameBack() {
        return code_refs::ChangeWithTexts(
            db, {code_refs::CodeKind::account, "66021", "6602", code_refs::Match::subtree}, [&] {
                Sql("Update Subt Set KNO='6602' Where KNO='66021'");
                ReadOnly(kReport, false);
                armed = true;
                return true;
            });
    }
    bool armed = true;  // the fault counts its points
    // A top-level account renamed in the account edit, its sub-accounts with it; the question answered 是.
    bool Rename(const char* from, const char* to) {
        Answer(true);
        return test::RenameAccountInItsEdit(db, from, to);
    }
    // Each fetch formula of the report files (fetch layers, variables, sub-table cells) with its figure.
    std::map<std::string, std::string> Figures() {
        std::map<std::string, std::string> figures;
        for (const auto& [where, formula] : Formulas()) {
            CCaculateChild calc;
            calc.m_VarTable.SetDefaults(&app);
            std::string value;
            int type = 0;
            figures[where] = calc.Calculate(formula, value, type) ? value : "error";
        }
        return figures;
    }
    Strings Missing() {
        const code_refs::MissingCodeCheck check(db);
        Strings lines;
        for (const auto& [where, formula] : Formulas())
            for (std::string& line : check.Check(where, formula))
                lines.push_back(std::move(line));
        return lines;
    }
    std::map<std::string, std::string> Formulas() {
        std::map<std::string, std::string> formulas;
        for (const auto& [file, bytes] : Files()) {
            const std::string name = file;
            const CKwbbData sheet = Load(name.c_str());
            const bool report = name.ends_with(".KVZ");
            for (std::size_t i = 0; i < sheet.aCells.size(); ++i) {
                const std::string& cell = sheet.aCells[i];
                const std::size_t layer = cell.find('\x01');
                std::string formula =
                    report ? (layer == std::string::npos ? "" : cell.substr(layer + 1)) : cell;
                formula = formula.substr(0, formula.find('\x01'));
                if (!formula.empty()) formulas[name + "#" + std::to_string(i)] = formula;
            }
            for (const auto& variable : sheet.varTable.m_vars)
                formulas[name + variable.m_strName] = variable.m_strExp;
        }
        return formulas;
    }
};

struct CutOffFlow : BackAndForthFlow, ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {};

TEST_P(CutOffFlow, TheNextLogOnCompletesEveryReportFile) {
    const auto [index, backAndForth] = GetParam();
    const CutOff& cut = kCutOffs[index];
    int seen = 0;
    report_files::SetFault([&](report_files::FaultPoint point, const std::string&) {
        if (armed && point == cut.point && seen++ == cut.file) throw Killed{};
    });
    Answer(true);
    if (backAndForth) {
        armed = false;
        ReadOnly(kReport, true);
        EXPECT_TRUE(RenameAccount(*this));
        EXPECT_EQ(test::FilesBehindHead(db), Strings{kReport});
        Answer(true);
        EXPECT_THROW(RenameBack(), Killed);
    } else {
        EXPECT_THROW(RenameAccount(*this), Killed);
    }
    report_files::SetFault({});
    EXPECT_EQ(AccountCodes(),
              (backAndForth ? Strings{"6602", "6610", "6610-1"} : Strings{"66021", "6610", "6610-1"}));
    // Killed once the last file is in place, the change is whole: every new content was stamped first.
    const bool whole = cut.point == report_files::FaultPoint::replaced && cut.file == 1;
    EXPECT_EQ(test::FilesBehindHead(db).empty(), whole);

    prompt.clear();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    const std::string last = backAndForth ? "6602" : "66021";
    CKwbbData report = Load(kReport);
    EXPECT_EQ(Cell(report, 2, 4), "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(" + last +
                                      ",12)\x01yjm(6610,12)>=0");
    EXPECT_EQ(Cell(report, 2, 5), "\x01yjm(\"6610\\10101\",12)");
    EXPECT_EQ(report.varTable.m_vars.at(0).m_strExp, "yjm(6610,12)");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_EQ(Cell(Load(kOther), 0, 0), "\x01yjm(16602,12)+yjm(" + last + ",12)");
    EXPECT_EQ(Files().size(), 3u);  // no temporary left
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
    EXPECT_EQ(prompt.lastText().find("下列报表文件已按此前修改的代码改好：\n") != std::string::npos, !whole)
        << prompt.lastText();
}

INSTANTIATE_TEST_SUITE_P(Points, CutOffFlow,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kCutOffs)),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(kCutOffs[std::get<0>(info.param)].id) +
                                    (std::get<1>(info.param) ? "AfterARenameBack" : "");
                         });

// A report file left read-only through two renames, one before the backup and one after: the restore
// carries the file the second rename rewrote back to the restored code and keeps the backup's pending
// step for the read-only one, which the next log-on gives it alone, as the restored year file has it.
TEST_F(BackAndForthFlow, ARestoreCarriesTheFilesBackAndKeepsThePendingStepsOfTheBackup) {
    ReadOnly(kReport, true);
    Answer(true);
    EXPECT_TRUE(RenameAccount(*this));
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));
    Answer(true);
    EXPECT_TRUE(code_refs::ChangeWithTexts(
        db, {code_refs::CodeKind::account, "66021", "6620", code_refs::Match::subtree}, [&] {
            Sql("Update Subt Set KNO='6620' Where KNO='66021'");
            return true;
        }));
    EXPECT_EQ(Cell(Load(kOther), 0, 0), "\x01yjm(16602,12)+yjm(6620,12)");

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("year.bak")));
    ASSERT_GE(prompt.messages().size(), 2u);
    EXPECT_EQ(
        prompt.messages().at(prompt.messages().size() - 2).text,
        "下列报表文件已按恢复的数据改回当时的代码：\n报表文件“other.KVZ”\n"
        "下列报表文件未能按恢复的数据改回当时的代码，仍记着待改；下次登录、修改代码或打开报表时会再改：\n"
        "报表文件“2006/12/1.KVZ”：文件只读\n");
    EXPECT_EQ(Cell(Load(kOther), 0, 0), "\x01yjm(16602,12)+yjm(66021,12)");
    ReadOnly(kReport, false);
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_EQ(Cell(Load(kReport), 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6610,12)>=0");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// A year file from before the mark (its record has no sDone column) completes its pending files, and
// the column comes with the completion.
TEST_F(BackAndForthFlow, ARecordFromBeforeTheMarkIsCompleted) {
    report_files::SetFault([](report_files::FaultPoint point, const std::string&) {
        if (point == report_files::FaultPoint::pending) throw Killed{};
    });
    Answer(true);
    EXPECT_THROW(RenameAccount(*this), Killed);
    report_files::SetFault({});
    // The year file as an earlier version left it: the step and the files still to take it, by the
    // marks of what they held.
    for (const char* table :
         {"bbCodeNode", "bbCodeHead", "bbCodeMark", "bbCodeMove", "bbCodeStep", "bbCodeFile", "bbCodeSave"})
        Sql(std::string("Drop Table ") + table);
    Sql("Create Table bbCodeStep(nStep Long,nOrder Long,nKind Long,sOld Char(30),sNew Char(30),nMatch Long,"
        "sKey Char(40))");
    Sql("Insert Into bbCodeStep Values(1,0,0,'6602','6610',0,'k1')");
    Sql("Create Table bbCodeFile(nStep Long,sPath Char(250),sDone Char(64),nApplied Long,sRead Char(64))");
    for (const auto& [name, bytes] : Files())
        Sql("Insert Into bbCodeFile Values(1,'" + name + "','',0,'" + report_files::ContentMark(bytes) +
            "')");
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(Cell(Load(kReport), 2, 5), "\x01yjm(\"6610\\10101\",12)");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
    EXPECT_EQ(GetSqlLong(db, "Select Count(*) From bbCodeFile"), 0);
}

// The year file refuses the mark of a file's new content (a statement failing there): the file keeps its
// old content, no temporary stays beside it, and it stays recorded until a completion can mark it.
TEST_F(BackAndForthFlow, AMarkTheYearFileRefusesLeavesTheFileWholeAndRecorded) {
    report_files::SetFault([](report_files::FaultPoint point, const std::string&) {
        if (point == report_files::FaultPoint::pending) throw Killed{};
    });
    const auto before = Files();
    Answer(true);
    EXPECT_THROW(RenameAccount(*this), Killed);
    report_files::SetFault({});
    Sql("Create Trigger refuse_mark Before Insert On bbCodeMark Begin Select Raise(Abort,'refused'); End");
    prompt.clear();
    code_refs::CompletePendingChanges(db);
    EXPECT_NE(prompt.lastText().find("下列报表文件未能按修改的代码改好"), std::string::npos)
        << prompt.lastText();
    EXPECT_EQ(Files(), before);
    // Every file stays behind the head, the untouched one too: its stamp at the head was refused with the
    // rest.
    EXPECT_EQ(test::FilesBehindHead(db), (Strings{kSubTable, kReport, kOther}));

    Sql("Drop Trigger refuse_mark");
    code_refs::CompletePendingChanges(db);
    EXPECT_EQ(Cell(Load(kReport), 2, 5), "\x01yjm(\"6610\\10101\",12)");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_EQ(Files().size(), 3u);
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// A rename leaves two report files pending (read-only), a backup is made, the files are completed and a
// second rename maps a code back onto the first one's old code; the backup is restored. The backup's
// pending steps are not applied again (the files took them after the backup), and the second rename is
// undone in every file it rewrote. The next log-on changes no report file.
TEST_F(BackAndForthFlow, ARestoredBackupDoesNotApplyItsPendingStepsAgain) {
    ReadOnly(kReport, true);
    ReadOnly(kSubTable, true);
    const auto original = Files();
    Answer(true);
    EXPECT_TRUE(RenameAccount(*this));
    EXPECT_EQ(test::FilesBehindHead(db), (Strings{kSubTable, kReport}));
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));

    ReadOnly(kSubTable, false);
    Answer(true);
    EXPECT_TRUE(RenameBack());
    EXPECT_EQ(Cell(Load(kReport), 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(6602,12)\x01yjm(6610,12)>=0");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("year.bak")));
    ASSERT_GE(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages().at(prompt.messages().size() - 2).text,
              "下列报表文件已按恢复的数据改回当时的代码：\n报表文件“2006/12/1.KVZ”\n报表文件“other.KVZ”\n");
    EXPECT_EQ(AccountCodes(), (Strings{"66021", "6610", "6610-1"}));
    EXPECT_EQ(Cell(Load(kReport), 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6610,12)>=0");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_EQ(Files().at(kOther), original.at(kOther));
    EXPECT_TRUE(test::FilesBehindHead(db).empty());

    const auto restored = Files();
    prompt.clear();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_EQ(Files(), restored);
    EXPECT_TRUE(prompt.messages().empty());
}

// The report file is read-only through 6602 → 6610, so it stays pending; then a second change, a delete
// or a restore meets it still pending. The next log-on completes it, and every report file names only
// codes the year file holds, with the figures of before (ledger amounts on 6602-1, 66021 and 16602): a
// pending file searched as it lies on disk would miss the second change or take another account's code.
struct PendingChainFlow;
struct PendingChain {
    const char* id;
    std::function<void(PendingChainFlow&)> before;  // ahead of 6602 → 6610
    std::function<void(PendingChainFlow&)> then;
};

struct PendingChainFlow : BackAndForthFlow, ::testing::WithParamInterface<PendingChain> {
    void SetUp() override {
        BackAndForthFlow::SetUp();
        for (const char* line : {"'6602-1',1,254537.72", "'66021',1,171230.63", "'16602',1,1000"})
            Sql(std::string(
                    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) Values('20060105','0001',1,'',") +
                line + ",0,'4','01','')");
    }
    std::optional<test::TempFolder> media;
};

const PendingChain kPendingChains[] = {
    {"SecondRename", {}, [](PendingChainFlow& t) { EXPECT_TRUE(t.Rename("6610", "6620")); }},
    {"RenameBack", {}, [](PendingChainFlow& t) { EXPECT_TRUE(t.Rename("6610", "6602")); }},
    {"FreedCodeTakenByAnother",
     {},
     [](PendingChainFlow& t) {
         EXPECT_TRUE(t.Rename("6610", "6620"));
         EXPECT_TRUE(t.Rename("66021", "6610"));
     }},
    {"DeleteOfACodeThePendingFileWillName",
     {},
     [](PendingChainFlow& t) {
         std::filesystem::remove(
             t.Path(ReportFilesFlow::kSubTable));  // the only file naming 6610-1 as it lies on disk
         bool deleted = false;
         EXPECT_FALSE(ChangeCodeWithTexts(t.db, code_refs::CodeKind::account, "6610-1", {},
                                          [&] { return deleted = true; }));
         EXPECT_FALSE(deleted);
         EXPECT_NE(t.prompt.lastText().find("报表文件“2006/12/1.KVZ” C5的取数公式："), std::string::npos)
             << t.prompt.lastText();
         CKwbbData subTable = test::SizedSheet(2, 2);
         PendingChainFlow::Cell(subTable, 1, 1) = "yjm(6610-1,1)";
         t.Save(ReportFilesFlow::kSubTable, subTable);
     }},
    {"RestoreOfABackupFromBefore",
     [](PendingChainFlow& t) {
         t.media.emplace("bak");
         ASSERT_TRUE(CKwMDBBak(t.db).WriteFile(t.media->file("year.bak")));
     },
     [](PendingChainFlow& t) {
         EXPECT_TRUE(t.Rename("66021", "6620"));
         ASSERT_TRUE(RestoreYearFile(t.app, t.media->file("year.bak")));
         EXPECT_EQ(t.AccountCodes(), (Strings{"6602", "6602-1", "66021"}));
     }},
    {"RestoreOfAnOlderThenOfANewerBackup",
     [](PendingChainFlow& t) {
         t.media.emplace("bak");
         ASSERT_TRUE(CKwMDBBak(t.db).WriteFile(t.media->file("old.bak")));
     },
     [](PendingChainFlow& t) {
         ASSERT_TRUE(CKwMDBBak(t.db).WriteFile(t.media->file("new.bak")));
         EXPECT_TRUE(t.Rename("66021", "6620"));
         ASSERT_TRUE(RestoreYearFile(t.app, t.media->file("old.bak")));
         ASSERT_TRUE(RestoreYearFile(t.app, t.media->file("new.bak")));
         EXPECT_EQ(t.AccountCodes(), (Strings{"66021", "6610", "6610-1"}));
     }},
};

TEST_P(PendingChainFlow, TheNextLogOnLeavesEveryReportFileOnTheYearFilesCodesWithItsFigures) {
    const PendingChain& chain = GetParam();
    const auto figures = Figures();
    EXPECT_EQ(figures.at(std::string(kOther) + "#0"), "172230.63");
    ReadOnly(kReport, true);
    if (chain.before) chain.before(*this);
    prompt.clear();
    EXPECT_TRUE(Rename("6602", "6610"));
    // The file that cannot be rewritten is named before the year file changes.
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_NE(prompt.messages().front().text.find("下列报表文件现在不能改写：\n报表文件“2006/12/1.KVZ”\n"),
              std::string::npos)
        << prompt.messages().front().text;
    EXPECT_EQ(test::FilesBehindHead(db), Strings{kReport});
    chain.then(*this);

    ReadOnly(kReport, false);
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
    EXPECT_EQ(Missing(), Strings{});
    EXPECT_EQ(Figures(), figures);
}

INSTANTIATE_TEST_SUITE_P(Chains, PendingChainFlow, ::testing::ValuesIn(kPendingChains),
                         [](const auto& info) { return std::string(info.param.id); });

// A formula that does not name the renamed account, whose figures the rename moves all the same: a
// wildcard 6602 leaves, a code no account had that 6610-1 now has. The question lists them apart; Yes
// leaves their texts as they are.
TEST_F(ReportFilesFlow, TheQuestionListsTheFormulasWhoseFiguresTheRenameMoves) {
    Sql("Insert Into bbInfo5(nNo,sFlg,nx,ny,sValue) Values(1,'1',3,9,'yjm(660*,12)')");
    CKwbbData sheet = test::SizedSheet(2, 2);
    Cell(sheet, 0, 0) = "\x01yjm(6610-1,12)";
    Save("2006/figures.KVZ", sheet);
    const auto before = Files().at("2006/figures.KVZ");
    Answer(true);
    EXPECT_TRUE(RenameInDialog());
    ASSERT_FALSE(prompt.messages().empty());
    const std::string question = prompt.messages().front().text;
    const std::size_t section = question.find("下列公式没有写着“6602”，修改后取得的数却会改变");
    ASSERT_NE(section, std::string::npos) << question;
    EXPECT_NE(question.find("报表(1)利润表 C9的取数公式：yjm(660*,12)\n", section), std::string::npos)
        << question;
    EXPECT_NE(question.find("报表文件“2006/figures.KVZ” A1的取数公式：yjm(6610-1,12)\n", section),
              std::string::npos)
        << question;
    EXPECT_EQ(Column("Select sValue From bbInfo5 Where ny=9"), Strings{"yjm(660*,12)"});
    EXPECT_EQ(Files().at("2006/figures.KVZ"), before);
}

// Many files completed at a log-on are told as a count, their names in a list to scroll.
TEST_F(BackAndForthFlow, ManyFilesCompletedAreToldAsACountWithTheirList) {
    CKwbbData sheet = test::SizedSheet(2, 2);
    Cell(sheet, 0, 0) = "\x01yjm(6602,12)";
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) {
        names.push_back("many/" + std::to_string(100 + i) + ".KVZ");
        Save(names.back().c_str(), sheet);
        ReadOnly(names.back().c_str(), true);
    }
    Answer(true);
    EXPECT_TRUE(RenameAccount(*this));
    for (const std::string& name : names)
        ReadOnly(name.c_str(), false);
    prompt.clear();
    code_refs::CompletePendingChanges(db);
    ASSERT_EQ(prompt.messages().size(), 1u);
    const platform::Message& told = prompt.messages().front();
    EXPECT_EQ(told.text, "下列报表文件已按此前修改的代码改好，共25个。\n文件的名称见“详细信息”。");
    EXPECT_NE(prompt.lastList().find("报表文件“many/100.KVZ”\n"), std::string::npos) << prompt.lastList();
    EXPECT_NE(prompt.lastList().find("报表文件“many/124.KVZ”\n"), std::string::npos) << prompt.lastList();
    EXPECT_EQ(Cell(Load("many/124.KVZ"), 0, 0), "\x01yjm(6610,12)");
}

// A second operator renames another code on a connection of its own after the first rename's commit,
// before the first has rewritten its files, or once the first has committed the mark of a file's new
// content but not yet put it in place: the second completes the first's files before its own, the first
// does not put its older content over them, and every report file ends with both renames.
struct TwoRenamesFlow : ReportFilesFlow, ::testing::WithParamInterface<report_files::FaultPoint> {
    void TearDown() override { report_files::SetFault({}); }
};

TEST_P(TwoRenamesFlow, TwoRenamesOnTwoConnectionsBothReachEveryFile) {
    CDaoDatabase other(db->name(), CDaoDatabase::OpenMode::Existing);
    bool raced = false;
    report_files::SetFault([&](report_files::FaultPoint point, const std::string&) {
        if (point != GetParam() || raced) return;
        raced = true;
        EXPECT_TRUE(code_refs::ChangeWithTexts(
            &other, {code_refs::CodeKind::account, "66021", "6620", code_refs::Match::subtree}, [&] {
                other.execute("Update Subt Set KNO='6620' Where KNO='66021'", platform::dbFailOnError);
                return true;
            }));
    });
    Answer(true);
    Answer(true);
    EXPECT_TRUE(RenameAccount(*this));
    report_files::SetFault({});
    EXPECT_TRUE(raced);
    EXPECT_EQ(Cell(Load(kReport), 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(6620,12)\x01yjm(6610,12)>=0");
    EXPECT_EQ(Cell(Load(kOther), 0, 0), "\x01yjm(16602,12)+yjm(6620,12)");
    EXPECT_EQ(Cell(Load(kSubTable), 1, 1), "yjm(6610-1,1)");
    EXPECT_EQ(Texts().front(), "yjm(6610,12)+yjm(16602,12)+yjm(6620,12)");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
    EXPECT_EQ(Files().size(), 3u);  // no temporary left
}

INSTANTIATE_TEST_SUITE_P(Points, TwoRenamesFlow,
                         ::testing::Values(report_files::FaultPoint::pending,
                                           report_files::FaultPoint::marked),
                         [](const auto& info) {
                             return info.param == report_files::FaultPoint::pending ? "AfterTheCommit"
                                                                                    : "BetweenMarkAndRename";
                         });

// A report file or folder the search cannot read refuses a rename and a delete, naming it.
TEST_F(ReportFilesFlow, AnUnreadableReportFileRefusesTheChangeNamingIt) {
    const auto before = Files();
    std::filesystem::create_symlink("loop.KVZ", Path("2006/loop.KVZ"));
    EXPECT_FALSE(RenameInDialog());
    EXPECT_NE(
        prompt.lastText().find("下列文件或文件夹不能读取，无法查找其中是否引用着科目“6602”，不能修改！\n"
                               "2006/loop.KVZ\n"),
        std::string::npos)
        << prompt.lastText();
    EXPECT_EQ(AccountCodes(), (Strings{"6602", "6602-1", "66021"}));
    bool deleted = false;
    EXPECT_FALSE(
        ChangeCodeWithTexts(db, code_refs::CodeKind::account, "2241", {}, [&] { return deleted = true; }));
    EXPECT_FALSE(deleted);
    EXPECT_NE(prompt.lastText().find("不能删除！\n2006/loop.KVZ"), std::string::npos) << prompt.lastText();
    // The account list's delete asks the same search: the unreadable file keeps the account.
    const auto texts = TextsNaming(db, code_refs::CodeKind::account, "2241");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].where, "不能读取的文件或文件夹“2006/loop.KVZ”");
    std::filesystem::remove(Path("2006/loop.KVZ"));
    EXPECT_EQ(Files(), before);
}

// A delete is refused while a report file names the code, and the refusal says where.
TEST_F(ReportFilesFlow, ADeleteRefusalNamesTheReportFiles) {
    const auto texts = TextsNaming(db, code_refs::CodeKind::account, "6602-1");
    Strings where;
    for (const auto& text : texts)
        where.push_back(text.where);
    EXPECT_NE(std::ranges::find(where, "报表文件“2006/12/1.KVZ” C5的取数公式"), where.end());
    EXPECT_NE(std::ranges::find(where, "报表文件“2006/12/1/3.wmx” B2"), where.end());
}

// A restore after a change that merged two codes cannot tell which of them a token named before: each
// such formula is named with the account its code names in the restored year and left as it stands,
// never guessed. mg/m.KVZ names 1601, its only sub-account 1601-1, 1601-2 (no account) and 6610 (no
// account yet) beside 6602.
struct RecordedWritesFlow : BackAndForthFlow {
    static constexpr const char* kMerged = "mg/m.KVZ";
    void SetUp() override {
        BackAndForthFlow::SetUp();
        Sql("Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values"
            "('1601','固定资产',1,'0','0','','0',1,0,'','',''),('1601-1','房屋',2,'0','0','','0',1,0,'','',''"
            "),"
            "('6603','财务费用',1,'0','0','','0',1,0,'','','')");
        for (const char* line : {"'1601-1',1,80000", "'6603',1,1000.5"})
            Sql(std::string(
                    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,bz) Values('20060105','0001',1,'',") +
                line + ",0,'4','01','')");
        CKwbbData merged = test::SizedSheet(5, 2);
        const char* formulas[] = {"yjm(1601,12)", "yjm(1601-1,12)", "yjm(1601-2,12)",
                                  "yjm(1601,12)-yjm(1601-1,12)", "yjm(6602,12)+yjm(6610,12)"};
        for (int row = 0; row < 5; ++row)
            Cell(merged, 0, row) = std::string("\x01") + formulas[row];
        Save(kMerged, merged);
    }
    // 会计科目 → 删除 on the account list, 是 to both questions: a sub-account vouchers name, its
    // parent's only one, merges into the parent.
    void DeleteInAccountList(const char* code) {
        CZwSubtDlg dialog(CZwSubt::ledgerMode, db, kCodeBrowse, code, false, false);
        dialog.show();
        Answer(true);
        Answer(true);
        dialog.DeleteCodes();
    }
};

struct RestoredChange {
    const char* id;
    std::function<void(RecordedWritesFlow&)> change;
    Strings accounts;   // the changed accounts as the change leaves them
    const char* named;  // what the restore tells
};
const RestoredChange kRestoredChanges[] = {
    {"MergeOfTheOnlySubAccount",
     [](RecordedWritesFlow& t) { t.DeleteInAccountList("1601-1"); },
     {"1601", "6602", "6602-1"},
     "报表文件“mg/m.KVZ” A1的取数公式“yjm(1601,12)”：科目“1601”现为固定资产\n"
     "报表文件“mg/m.KVZ” A2的取数公式“yjm(1601,12)”：科目“1601”现为固定资产\n"
     "报表文件“mg/m.KVZ” A3的取数公式“yjm(1601-2,12)”：科目“1601-2”不存在\n"
     "报表文件“mg/m.KVZ” A4的取数公式“yjm(1601,12)-yjm(1601,12)”：科目“1601”现为固定资产\n"},
    {"RenameOntoACodeAFormulaNamed",
     [](RecordedWritesFlow& t) { EXPECT_TRUE(t.Rename("6602", "6610")); },
     {"1601", "1601-1", "6610", "6610-1"},
     // A5 named 6610 before the rename: every 6610 may have been either code.
     "报表文件“2006/12/1/3.wmx” B2“yjm(6610-1,1)”：科目“6610-1”不存在\n"
     "报表文件“2006/12/1.KVZ” C5的取数公式“yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)”："
     "科目“6610”不存在，科目“6610-1”不存在\n"
     "报表文件“2006/12/1.KVZ” C5的审核公式“yjm(6610,12)>=0”：科目“6610”不存在\n"
     "报表文件“2006/12/1.KVZ” C6的取数公式“yjm(\"6610\\10101\",12)”：科目“6610”不存在\n"
     "报表文件“2006/12/1.KVZ”的变量#fy“yjm(6610,12)”：科目“6610”不存在\n"
     "报表文件“mg/m.KVZ” A5的取数公式“yjm(6610,12)+yjm(6610,12)”：科目“6610”不存在\n"},
};

struct RestoredChangeFlow : RecordedWritesFlow, ::testing::WithParamInterface<RestoredChange> {};

TEST_P(RestoredChangeFlow, AnUndoneMergeIsNamedNotGuessed) {
    const auto files = Files();
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("other.bak")));
    GetParam().change(*this);
    EXPECT_EQ(Column("Select KNO From Subt Where KNO In ('1601','1601-1','6602','6602-1','6610','6610-1') "
                     "Order By KNO"),
              GetParam().accounts);
    const auto changed = Files();
    EXPECT_NE(changed.at(kMerged), files.at(kMerged));

    // Each restore of a copy from before the change names the formulas the undone merge leaves, the
    // log-on after it nothing.
    Strings named;
    for (const char* copy : {"year.bak", "other.bak"}) {
        prompt.clear();
        ASSERT_TRUE(RestoreYearFile(app, media.file(copy)));
        ASSERT_GE(prompt.messages().size(), 2u);
        EXPECT_EQ(prompt.messages().at(prompt.messages().size() - 2).text,
                  std::string("下列报表文件的公式没有改写，其中的代码在恢复的数据中另有所指或已不存在，"
                              "请打开报表改为要取数的代码：\n") +
                      GetParam().named)
            << copy;
        prompt.clear();
        code_refs::CompletePendingChanges(db);  // as the log-on does
        EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
    }
    // A file with a named formula stays as the change left it, and at the node it is written in; the
    // others hold what they held before.
    for (const auto& [name, bytes] : Files()) {
        const bool left = std::string(GetParam().named).find("“" + name + "”") != std::string::npos;
        EXPECT_EQ(bytes, left ? changed.at(name) : files.at(name)) << name;
        if (left) named.push_back(name);
    }
    Strings behind = test::FilesBehindHead(db);
    std::ranges::sort(behind);
    EXPECT_EQ(behind, named);
}

INSTANTIATE_TEST_SUITE_P(Changes, RestoredChangeFlow, ::testing::ValuesIn(kRestoredChanges),
                         [](const auto& info) { return std::string(info.param.id); });

// A file another program changed after the change rewrote it is not put back: the restore names its
// formulas on the codes it changes, once, and leaves it as it is.
TEST_F(RecordedWritesFlow, AFileChangedSinceTheChangeIsNamedAndKeptAsItIs) {
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));
    DeleteInAccountList("1601-1");
    CKwbbData merged = Load(kMerged);
    Cell(merged, 1, 0) = "新增的说明";
    Save(kMerged, merged);
    const auto changed = Files().at(kMerged);

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("year.bak")));
    // Another program wrote the file: its formulas on the codes the restore changes are named, the
    // merged one on 1601 as well, whichever account it named before.
    EXPECT_EQ(prompt.messages().at(prompt.messages().size() - 2).text,
              "下列报表文件的公式没有改写，其中的代码在恢复的数据中另有所指或已不存在，请打开报表改为要取数的"
              "代码：\n"
              "报表文件“mg/m.KVZ” A1的取数公式“yjm(1601,12)”：科目“1601”现为固定资产\n"
              "报表文件“mg/m.KVZ” A2的取数公式“yjm(1601,12)”：科目“1601”现为固定资产\n"
              "报表文件“mg/m.KVZ” A3的取数公式“yjm(1601-2,12)”：科目“1601-2”不存在\n"
              "报表文件“mg/m.KVZ” A4的取数公式“yjm(1601,12)-yjm(1601,12)”：科目“1601”现为固定资产\n");
    prompt.clear();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
    EXPECT_EQ(Files().at(kMerged), changed);
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// A record from before what each step wrote was kept (the year file's table without its columns): the
// restore undoes its applied steps by their inverse.
TEST_F(RecordedWritesFlow, ARecordFromBeforeTheWritesWereKeptIsRestoredByTheInverse) {
    const auto files = Files();
    for (const char* table : {"bbCodeNode", "bbCodeHead", "bbCodeMark", "bbCodeMove"})
        if (TableExists(db, table)) Sql(std::string("Drop Table ") + table);
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));
    EXPECT_TRUE(Rename("66021", "6620"));
    EXPECT_NE(Files(), files);
    ASSERT_TRUE(RestoreYearFile(app, media.file("year.bak")));
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_EQ(Files(), files);
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// ro/ro.KVZ is read-only through 6602 → 6610, so its step stays pending; the user then removes it. The
// next log-on drops the step and says so once; 6603 → 6602 follows, and a new report saved under the
// name with 6602 (财务费用) keeps it.
struct RemovedPendingFileFlow : RecordedWritesFlow {
    static constexpr const char* kReadOnly = "ro/ro.KVZ";
    void SaveReport(const char* formula) {
        CKwbbData sheet = test::SizedSheet(2, 2);
        Cell(sheet, 0, 0) = std::string("\x01") + formula;
        Save(kReadOnly, sheet);
    }
};

TEST_F(RemovedPendingFileFlow, TheStepGoesToldOnceAndANewFileUnderTheNameKeepsItsCodes) {
    SaveReport("yjm(6602,12)");
    ReadOnly(kReadOnly, true);
    EXPECT_TRUE(Rename("6602", "6610"));
    EXPECT_EQ(test::FilesBehindHead(db), Strings{kReadOnly});
    std::filesystem::remove(Path(kReadOnly));

    prompt.clear();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    // The record is by content, not by path: a file gone leaves nothing to tell.
    EXPECT_EQ(prompt.lastText(), "");
    prompt.clear();
    code_refs::CompletePendingChanges(db);  // the next log-on
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();

    EXPECT_TRUE(Rename("6603", "6602"));
    SaveReport("yjm(6602,12)+0");
    auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
    ASSERT_NE(reports, nullptr);
    prompt.clear();
    ASSERT_NE(reports->OpenReportDocument(Path(kReadOnly), 0, -1, "", false), nullptr);
    code_refs::CompletePendingChanges(db);  // as the log-on does
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
    EXPECT_EQ(Cell(Load(kReadOnly), 0, 0), "\x01yjm(6602,12)+0");
    EXPECT_EQ(Figures().at(std::string(kReadOnly) + "#0"), "1000.5");
    EXPECT_EQ(Missing(), (Strings{"mg/m.KVZ#4：科目“1601-2”不存在"}));
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// ro/ro.KVZ is read-only through 6602 → 6610, so the step stays pending for the content the rename
// read; 6603 (财务费用) → 6602 follows. The user then removes the file and puts another under the name:
// a new report naming 6602 keeps its code, told once; a copy of the same report takes the step.
struct ReplacedPendingFileFlow : RemovedPendingFileFlow, ::testing::WithParamInterface<bool> {};

TEST_P(ReplacedPendingFileFlow, OnlyTheContentTheRenameReadTakesItsStep) {
    const bool sameReport = GetParam();
    SaveReport("yjm(6602,12)");
    const std::string read = Files().at(kReadOnly);
    ReadOnly(kReadOnly, true);
    EXPECT_TRUE(Rename("6602", "6610"));
    EXPECT_TRUE(Rename("6603", "6602"));
    std::filesystem::remove(Path(kReadOnly));
    if (sameReport) {
        std::ofstream(Path(kReadOnly), std::ios::binary) << read;
    } else {
        CKwbbData sheet = test::SizedSheet(2, 2);
        Cell(sheet, 0, 0) = "财务费用\x01yjm(6602,12)";
        Save(kReadOnly, sheet);
    }

    prompt.clear();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    if (sameReport) {
        EXPECT_EQ(prompt.lastText(), "下列报表文件已按此前修改的代码改好：\n报表文件“ro/ro.KVZ”\n");
        EXPECT_EQ(Cell(Load(kReadOnly), 0, 0), "\x01yjm(6610,12)");
    } else {
        // Another content under the name is no file the change read: it keeps its codes, untold.
        EXPECT_EQ(prompt.lastText(), "");
        EXPECT_EQ(Cell(Load(kReadOnly), 0, 0), "财务费用\x01yjm(6602,12)");
        EXPECT_EQ(Figures().at(std::string(kReadOnly) + "#0"), "1000.5");
    }
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
    prompt.clear();
    code_refs::CompletePendingChanges(db);  // the next log-on
    EXPECT_TRUE(prompt.messages().empty()) << prompt.lastText();
}

INSTANTIATE_TEST_SUITE_P(Copies, ReplacedPendingFileFlow, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "ACopyOfTheSameReport" : "ANewReportUnderTheName");
});

// A report window of this program on a report file: typing into it and 保存 as the user does.
struct ReportWindow {
    CKwbbDoc* doc = nullptr;
    CKwbbChildFrm* Frame() const { return test::ReportFrameOf(doc); }
    bool TypeAndSave(const std::string& label) {
        doc->SetLayerText(1, 0, label, 0);
        ++doc->m_nChangeCount[0];
        return Frame()->DocCommands().DoFileSave();
    }
    void Close() {
        CKwbbChildFrm* frame = Frame();
        frame->close();
        delete frame;
    }
};

ReportWindow OpenWindow(CodeReferencesFlow& t, const std::string& path) {
    auto* reports = dynamic_cast<CBbDataType*>(t.app.FindDataTypeByIndex(CBbDataType::kModule));
    return {reports ? reports->OpenReportDocument(path, 0, -1, "", false) : nullptr};
}

// ro/ro.KVZ, its rename left pending while it is read-only, is open in a report window when it becomes
// writable; opening another report completes the pending files but leaves the one the window holds,
// whose save goes in. The next completion carries what the window saved to the new code.
TEST_F(RemovedPendingFileFlow, AFileHeldInAWindowIsLeftToItsSaveAndTakesTheStepAfterwards) {
    SaveReport("yjm(6602,12)");
    ReadOnly(kReadOnly, true);
    EXPECT_TRUE(Rename("6602", "6610"));
    ReportWindow window = OpenWindow(*this, Path(kReadOnly));
    ASSERT_NE(window.doc, nullptr);
    ReadOnly(kReadOnly, false);
    const std::string held = Files().at(kReadOnly);
    ASSERT_NE(OpenWindow(*this, Path(kOther)).doc, nullptr);
    EXPECT_EQ(Files().at(kReadOnly), held);

    prompt.clear();
    EXPECT_TRUE(window.TypeAndSave("备注")) << prompt.lastText();
    window.Close();
    code_refs::CompletePendingChanges(db);  // as the log-on does
    const CKwbbData saved = Load(kReadOnly);
    EXPECT_EQ(Cell(saved, 0, 0), "\x01yjm(6610,12)");
    EXPECT_EQ(Cell(saved, 1, 0), "备注");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

// Backup; 6603 → 6620 and 6602 → 6603; the report opened, a label typed, saved; the backup restored:
// the formulas name the restored year's accounts again, and the label stays.
TEST_F(RecordedWritesFlow, AReportSavedInItsWindowAfterTheChangeIsPutBackByTheRestore) {
    static constexpr const char* kWindow = "wd/w.KVZ";
    CKwbbData sheet = test::SizedSheet(2, 2);
    Cell(sheet, 0, 0) = "管理费用\x01yjm(6602,12)";
    Cell(sheet, 0, 1) = "财务费用\x01yjm(6603,12)";
    Save(kWindow, sheet);
    const test::TempFolder media{"bak"};
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("year.bak")));
    EXPECT_TRUE(Rename("6603", "6620"));
    EXPECT_TRUE(Rename("6602", "6603"));
    ASSERT_EQ(Cell(Load(kWindow), 0, 0), "管理费用\x01yjm(6603,12)");
    ReportWindow window = OpenWindow(*this, Path(kWindow));
    ASSERT_NE(window.doc, nullptr);
    EXPECT_TRUE(window.TypeAndSave("说明")) << prompt.lastText();
    window.Close();

    prompt.clear();
    ASSERT_TRUE(RestoreYearFile(app, media.file("year.bak")));
    code_refs::CompletePendingChanges(db);  // as the log-on does
    const CKwbbData restored = Load(kWindow);
    EXPECT_EQ(Cell(restored, 0, 0), "管理费用\x01yjm(6602,12)");
    EXPECT_EQ(Cell(restored, 0, 1), "财务费用\x01yjm(6603,12)");
    EXPECT_EQ(Cell(restored, 1, 0), "说明");
    for (const auto& message : prompt.messages())
        EXPECT_EQ(message.text.find("记着的代码修改已取消"), std::string::npos) << message.text;
}

// Two renames between two backups, then restores alternating between them, each with a log-on: the
// files come back byte for byte each time, and the record stays as large as after the first pair.
TEST_F(RecordedWritesFlow, RestoresBackAndForthKeepTheFilesExactAndTheRecordFlat) {
    const test::TempFolder media{"bak"};
    const auto before = Files();
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("before.bak")));
    // Onto codes no formula names: 6610, which mg/m.KVZ names, would be a merge and named instead.
    EXPECT_TRUE(Rename("6602", "6612"));
    EXPECT_TRUE(Rename("66021", "6620"));
    const auto after = Files();
    ASSERT_TRUE(CKwMDBBak(db).WriteFile(media.file("after.bak")));
    std::vector<std::pair<std::int64_t, std::int64_t>> sizes;  // steps and file rows after each pair
    for (int round = 0; round < 4; ++round) {
        for (const bool back : {true, false}) {
            ASSERT_TRUE(RestoreYearFile(app, media.file(back ? "before.bak" : "after.bak")));
            code_refs::CompletePendingChanges(db);  // as the log-on does
            EXPECT_EQ(Files(), back ? before : after) << "round " << round;
            EXPECT_TRUE(test::FilesBehindHead(db).empty());
        }
        sizes.emplace_back(GetSqlLong(db, "Select Count(*) From bbCodeNode"),
                           GetSqlLong(db, "Select Count(*) From bbCodeMark"));
    }
    for (std::size_t i = 1; i < sizes.size(); ++i)
        EXPECT_EQ(sizes[i], sizes[0]) << "after pair " << i;
}

// On a file system that keeps whole seconds, another program writes a report twice within one second,
// the change's search between the two writes (the file in place, its size and modification time
// kept): the rename rewrites what the file holds after the second write.
TEST_F(ReportFilesFlow, WholeSecondTimesDoNotHideASecondWriteWithinTheSecond) {
    report_files::KeepWholeSecondTimes(true);
    const auto reset = qScopeGuard([] { report_files::KeepWholeSecondTimes(false); });
    // The first write a little past the start of a second, so that the search reads after it and the
    // second write falls within the same second.
    using namespace std::chrono;
    const auto fraction = duration_cast<milliseconds>(system_clock::now().time_since_epoch()) % 1000;
    if (fraction < milliseconds(100) || fraction > milliseconds(500))
        std::this_thread::sleep_for(milliseconds(1100) - fraction);
    WriteInPlaceKeepingTheTimes(kReport, "6602销售", "6602营业");
    std::this_thread::sleep_for(milliseconds(60));
    Answer(true);
    const code_refs::CodeChange change{code_refs::CodeKind::account, "6602", "6610",
                                       code_refs::Match::subtree};
    EXPECT_TRUE(code_refs::ChangeWithTexts(db, change, [&] {
        WriteInPlaceKeepingTheTimes(kReport, "6602营业", "6602管理");
        RenameInSubt();
        return true;
    }));
    code_refs::CompletePendingChanges(db);  // as the log-on does
    CKwbbData report = Load(kReport);
    EXPECT_EQ(Cell(report, 0, 0), "6602管理费用");
    EXPECT_EQ(Cell(report, 2, 4),
              "销售费用\x01yjm(6610,12)+yjm(6610-1,12)+yjm(16602,12)+yjm(66021,12)\x01yjm(6610,12)>=0");
    EXPECT_TRUE(test::FilesBehindHead(db).empty());
}

}  // namespace
