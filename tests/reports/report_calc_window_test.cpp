// The first steps' way of adding fetched figures: fetch formulas typed into a report window, F5, and
// val of the cells they filled. The calculation's box ends with the last cell's "正确!" only when every
// formula gave its figure; otherwise it names the cells left without one, and those built on them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "common/key_press.h"
#include "common/temp_folder.h"
#include "fixtures/program_test.h"
#include "fixtures/report_frame.h"
#include "fixtures/top_accounts.h"
#include "reports/bb_audit_dlg.h"
#include "reports/bb_calc_dlg.h"
#include "reports/bb_data_type.h"
#include "reports/kwbb_child_frm.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "reports/sized_sheet.h"
#include "res/report_group_ids.h"
#include "res/report_ids.h"
#include "ui/dialog_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Logged on; March's reviewed lines: 主营业务收入 credited 5,000 (and 200 in February), 主营业务成本
// debited 3,000, 管理费用 debited 800 and 12.5.
struct ReportCalcWindow : test::ProgramTest {
    CKwbbDoc* doc = nullptr;
    CKwbbChildFrm* frame = nullptr;

    void SetUp() override {
        StartProgram();
        ASSERT_TRUE(set->logOn("101"));
        test::AddTopAccounts(set->db(),
                             {{"6001", "主营业务收入"}, {"6401", "主营业务成本"}, {"6602", "管理费用"}});
        const char* lines[] = {"'20060305','0001',5000,'03','6001',-1",
                               "'20060210','0002',200,'02','6001',-1", "'20060306','0003',3000,'03','6401',1",
                               "'20060307','0004',800,'03','6602',1", "'20060308','0005',12.5,'03','6602',1"};
        for (const char* line : lines)
            set->db().execute(std::string("Insert Into P0(T,CER,MY,TT,KNO,F,RN,MRY,NU,MK,bz) Values(") +
                                  line + ",1,'摘要',0,'4','')",
                              platform::dbFailOnError);
        // The report of March kept as files: R.KVZ, two columns of four rows with the report module's
        // variables, and its sub-table R/3.WMX.
        std::filesystem::create_directories(Path("R"));
        CKwbbData mother = test::SizedSheet(4, 2);
        mother.varTable.nSoft = 3;
        mother.varTable.SetDefaults(&app);
        ASSERT_TRUE(mother.SaveFile(Path("R.KVZ")));
        ASSERT_TRUE(test::SizedSheet(4, 2).SaveFile(Path("R/3.WMX")));
        auto* reports = dynamic_cast<CBbDataType*>(app.FindDataTypeByIndex(CBbDataType::kModule));
        ASSERT_NE(reports, nullptr);
        doc = reports->OpenReportDocument(Path("R/3.WMX"), 0, -1, "", false);
        ASSERT_NE(doc, nullptr);
        frame = test::ReportFrameOf(doc);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        if (frame) {
            if (doc->IsModified()) prompt.queueAnswer(platform::Answer::No);  // 存盘吗？ 否
            frame->close();
            delete frame;
        }
    }

    std::string Path(const std::string& relative) const { return set->folder() + "/" + relative; }
    // The window's key (F4, F5) runs its command in the window's view.
    void Key(int command) { ASSERT_TRUE(frame->View().OnCommand(command)); }
    // F4 (or the layer's key), then the formulas of column B from B1 down, each ended with Enter.
    void TypeFormulas(const Strings& formulas, int layer = res::kCmdEditFetch) {
        Key(layer);
        test::sendKey(&frame->View(), Qt::Key_Home, Qt::ControlModifier);
        test::pressKey(&frame->View(), Qt::Key_Tab);
        for (const std::string& formula : formulas) {
            test::typeText(&frame->View(), formula);
            test::pressKey(&frame->View(), Qt::Key_Return);
        }
    }
    // F5 run to the end and confirmed: what the box said at the end.
    std::string Calculate() {
        std::string said;
        test::answerModal<CBbCalcDlg>([&said](CBbCalcDlg& dialog) {
            dialog.OnCommand(res::kReportCalcRun);  // runs to the end
            said = dialog.control<QLabel>(res::kReportCalcPrompt)->text().toStdString();
            dialog.OnCommand(res::kReportCalcRun);  // confirms
        });
        Key(res::kCmdReportCalc);
        return said;
    }
    // Column B's formulas and figures of an earlier run gone.
    void ClearColumnB() {
        for (int row = 0; row < doc->m_dataMain.nRowNum; ++row)
            for (const int layer : {1, 3})
                doc->SetLayerText(1, row, "", layer);
    }
    // Column B's figures as the sub-table holds them.
    Strings Figures() const {
        Strings figures;
        for (int row = 0; row < doc->m_dataMain.nRowNum; ++row)
            figures.push_back(doc->GetLayerText(1, row, 3));
        return figures;
    }
};

TEST_F(ReportCalcWindow, ValOfTheFetchedCellsGivesTheirFigures) {
    TypeFormulas({"fd(6001,3)", "fj(6401,3)", "fj(6602,3)", "val(B1)-val(B2)-val(B3)"});
    EXPECT_EQ(Calculate(), "正确!");
    EXPECT_EQ(Figures(), (Strings{"5000.00", "3000.00", "812.50", "1187.50"}));
}

TEST_F(ReportCalcWindow, TheSumOfTheCellsGivesTheSameFigure) {
    TypeFormulas({"fd(6001,3)", "fj(6401,3)", "fj(6602,3)", "sum(B1:B1)-sum(B2:B3)"});
    EXPECT_EQ(Calculate(), "正确!");
    EXPECT_EQ(Figures()[3], "1187.50");
}

// Formulas that fail (a file's report without the month: "数据类型不匹配！") leave their cells without a
// value: the end of the run names them, whatever the last cell said.
TEST_F(ReportCalcWindow, TheEndNamesTheFormulasLeftWithoutAValue) {
    TypeFormulas({"fd(6001)", "fj(6401,3)", "fj(6602)", "fj(6602,1:3)"});
    EXPECT_EQ(Calculate(), "计算完毕，2个公式没有得出数值：B1、B3");
    EXPECT_EQ(Figures(), (Strings{"", "3000.00", "", "812.50"}));
}

// A fetch of a code the year lacks (a typing slip) finds nothing: its blank is no figure, and a
// figure built on it is none either, whether it reads the cell by val or sum or the code comes through
// a variable; a month without lines is a figure, zero. The README's case stands first.
TEST_F(ReportCalcWindow, TheLastWordIsRightOnlyWhenEveryFormulaGaveItsFigure) {
    doc->m_dataMain.varTable.m_vars.push_back({"#km", "fj(9998,3)", 4, ""});
    const std::string slip = "计算完毕，1个公式没有得出数值：B3；1个公式用了没有得出数值的单元格：B4";
    const struct {
        const char* name;
        Strings formulas;
        std::string said;
        Strings figures;
    } cases[] = {
        {"the README's case",
         {"fd(6001,3)", "fj(6401,3)", "fj(6602,3)", "val(B1)-val(B2)-val(B3)"},
         "正确!",
         {"5000.00", "3000.00", "812.50", "1187.50"}},
        {"a month without lines",
         {"fd(6001,3)", "fj(6401,3)", "fj(6602,2)", "val(B1)-val(B2)-val(B3)"},
         "正确!",
         {"5000.00", "3000.00", "", "2000.00"}},
        {"an account the year lacks",
         {"fd(6001,3)", "fj(6401,3)", "fj(9999,3)", "val(B1)-val(B2)-val(B3)"},
         slip,
         {"5000.00", "3000.00", "", ""}},
        {"read by a sum",
         {"fd(6001,3)", "fj(6401,3)", "fj(9999,3)", "sum(B1:B1)-sum(B2:B3)"},
         slip,
         {"5000.00", "3000.00", "", ""}},
        {"through a variable",
         {"fd(6001,3)", "fj(6401,3)", "#km", "val(B1)-val(B2)-val(B3)"},
         slip,
         {"5000.00", "3000.00", "", ""}},
        {"on down the cells built on it, the last cell right",
         {"fj(9999,3)", "val(B1)", "val(B2)+1", "fj(6401,3)"},
         "计算完毕，1个公式没有得出数值：B1；2个公式用了没有得出数值的单元格：B2、B3",
         {"", "", "", "3000.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearColumnB();
        TypeFormulas(c.formulas);
        EXPECT_EQ(Calculate(), c.said);
        EXPECT_EQ(Figures(), c.figures);
    }
}

// Paused on the slip, the cell says which code is missing; corrected, the run goes on and ends right.
TEST_F(ReportCalcWindow, APauseOnAMissingCodeNamesItAndACorrectionEndsRight) {
    TypeFormulas({"fd(6001,3)", "fj(6401,3)", "fj(9999,3)", "val(B1)-val(B2)-val(B3)"});
    std::string paused;
    std::string said;
    test::answerModal<CBbCalcDlg>([&](CBbCalcDlg& dialog) {
        dialog.control<QCheckBox>(res::kReportCalcPause)->setChecked(true);
        dialog.OnCommand(res::kReportCalcRun);
        paused = dialog.control<QLabel>(res::kReportCalcCell)->text().toStdString() + " " +
                 dialog.control<QLabel>(res::kReportCalcPrompt)->text().toStdString();
        dialog.control<QLineEdit>(res::kReportCalcFormula)->setText(QStringLiteral("fj(6602,3)"));
        dialog.OnCommand(res::kReportCalcRun);
        said = dialog.control<QLabel>(res::kReportCalcPrompt)->text().toStdString();
        dialog.OnCommand(res::kReportCalcRun);
    });
    Key(res::kCmdReportCalc);
    EXPECT_EQ(paused, "B3 B3：科目“9999”不存在");
    EXPECT_EQ(said, "正确!");
    EXPECT_EQ(Figures(), (Strings{"5000.00", "3000.00", "812.50", "1187.50"}));
}

// The audit (F7) gives no verdict on a comparison with the blank of a code the year lacks.
TEST_F(ReportCalcWindow, TheAuditNamesAMissingCodeInsteadOfAVerdict) {
    TypeFormulas({"fj(9999,3)=0", "fj(6602,2)=0"}, res::kCmdEditAudit);
    Strings results;
    test::answerModal<CBbAuditDlg>([&results](CBbAuditDlg& dialog) {
        dialog.OnCommand(res::kAuditRun);
        for (int i = 0; i < dialog.List().GetItemCount(); ++i)
            results.push_back(dialog.List().GetItemText(i, 0) + " " + dialog.List().GetItemText(i, 2));
        dialog.OnCommand(res::kAuditRun);
    });
    Key(res::kCmdReportAudit);
    EXPECT_EQ(results, (Strings{"B1 公式错误：科目“9999”不存在", "B2 正确!"}));
}

}  // namespace
