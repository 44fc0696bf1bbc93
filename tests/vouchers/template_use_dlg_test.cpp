// Dialog 877: an entry template's formulas turned into voucher lines, pass by pass.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>

#include "fixtures/entry_templates.h"
#include "fixtures/other_program_codes.h"
#include "ledger/entry_template.h"
#include "ledger/entry_template_dlg.h"
#include "ledger/zw_data_type.h"
#include "res/ui_ids.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/list_ctrl.h"
#include "voucher_window_fixture.h"
#include "vouchers/template_use_dlg.h"

namespace vouchertest {
namespace {

// Stores a template, shows the dialog on it for 31 March 2006 and drives it through the OK button,
// whose caption tells which step comes next.
struct TemplateUseTest : VoucherWindowTest {
    void SetUp() override {
        // The base set-up comes first: app, which is used on the next line, belongs to the base
        // fixture.
        VoucherWindowTest::SetUp();
        app.add<CZwDataType>();  // the ledger's functions: p(), dp(), pk() ...
        LogOn("102");
    }
    // All templates get the name 月末, which the window title and the log note repeat.
    void Template(const std::string& number, std::initializer_list<test::TemplateLineRow> lines) {
        test::StoreEntryTemplate(db, number, "月末", lines);
    }
    // The dialog shown as a user sees it.
    std::unique_ptr<CZwTemplateUseDlg> Show(const std::string& number) {
        auto dialog = std::make_unique<CZwTemplateUseDlg>(number, 2006, 3, 31, &db);
        dialog->show();
        // Lets queued events run, so a dialog that ends itself on opening is already hidden when
        // the test looks at it.
        QApplication::processEvents();
        return dialog;
    }
    // The result list has one row for each part of the line last worked out, with the value in
    // column 1; row is one of the dialog's row constants.
    static std::string Result(CZwTemplateUseDlg& d, int row) { return d.ResultList().GetItemText(row, 1); }
    Strings Log() {
        Strings notes;
        platform::Statement st(*app.GetLogDatabase(), "Select sNote From KwLog Where nTaskID=105");
        while (st.step())
            notes.push_back(st.text(0));
        return notes;
    }
};

TEST_F(TemplateUseTest, OnePressRunsEveryPassAndTheNextClosesWithTheLogEntry) {
    // 1002* yields a line for each of the accounts 1002-01 and 1002-02. The prefix 1: puts an
    // amount into pass 1, so 合计 is worked out after 日期 although it stands before it in the
    // template.
    Template("1", {{"\"转账\"", "1002*", 1, "10", ""},
                   {"\"零头\"", "5101", 1, "0.0004", "0"},         // yields nothing: dropped
                   {"\"合计\"", "2001", -1, "1:p()-dp()", ""},     // waits for the totals of pass 0
                   {"\"日期\"+pk()", "1001", -1, "pzt(2)", ""}});  // the voucher's day, its account
    auto d = Show("1");
    EXPECT_EQ(d->windowTitle().toStdString(), "利用分录模板--(1)月末：自动生成凭证");
    EXPECT_EQ(d->StepCaption(), "开始(&S)");
    // A single press runs both passes. The caption then asks for confirmation, and the dialog
    // stays open so that the lines can be looked at.
    d->OnCommand(res::kIdOk);
    EXPECT_EQ(d->StepCaption(), "确认(&S)");
    EXPECT_TRUE(d->isVisible());
    // The lines are expected in the order they were taken, not in template order. For the last
    // one, 10 + 10 on the debit side less 31 on the credit side gives -11; the 31 is the day of
    // the voucher's date.
    struct Expected {
        const char* summary;
        const char* account;
        int direction;
        double amount;
    } expected[] = {{"转账", "1002-01", 1, 10},
                    {"转账", "1002-02", 1, 10},
                    {"日期1001", "1001", -1, 31},
                    {"合计", "2001", -1, -11}};  // 20 debit less the 31 of pass 0's credit
    // Fatal on purpose: the loop below indexes Lines() up to the expected count.
    ASSERT_EQ(d->Lines().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d->Lines()[i].m_strSummary, expected[i].summary);
        EXPECT_EQ(d->Lines()[i].m_strAccount, expected[i].account);
        EXPECT_EQ(d->Lines()[i].m_nDirection, expected[i].direction);
        EXPECT_DOUBLE_EQ(d->Lines()[i].m_dAmount, expected[i].amount);
    }
    EXPECT_EQ(Result(*d, CZwTemplateUseDlg::kAmountRow), "-11.00");
    // Nothing is logged while the lines are merely worked out; the note comes with the second
    // press, which accepts the dialog.
    EXPECT_TRUE(Log().empty());
    d->OnCommand(res::kIdOk);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Log(), Strings{"使用分录模板“月末”生成记账凭证"});
}

TEST_F(TemplateUseTest, AFailingAmountFormulaTakesNoLineAndStopsTheRunOnIt) {
    // The quantity alone would have carried the line with an amount of 0.
    Template("2", {{"\"甲\"", "1001", 1, "5", ""},
                   {"\"乙\"", "1403", 1, "nosuchfunction(1)", "3"},
                   {"\"丙\"", "2001", -1, "5", ""}});
    auto d = Show("2");
    d->OnCommand(res::kIdOk);
    // The line before the failing one is kept, and the one after it has not been worked out yet.
    ASSERT_EQ(d->Lines().size(), 1u);
    EXPECT_EQ(Result(*d, CZwTemplateUseDlg::kAccountRow), "1403");
    // The row shows something other than an amount; the text itself is left open, so the test does
    // not depend on the wording of the error.
    EXPECT_NE(Result(*d, CZwTemplateUseDlg::kAmountRow), "0.00");
    EXPECT_FALSE(Result(*d, CZwTemplateUseDlg::kAmountRow).empty());
    EXPECT_EQ(d->StepCaption(), "继续(&S)");
    // Continuing goes on behind the failed line instead of trying it again: the second line taken
    // is the one on 2001.
    d->OnCommand(res::kIdOk);
    ASSERT_EQ(d->Lines().size(), 2u);
    EXPECT_EQ(d->Lines()[1].m_strAccount, "2001");
    EXPECT_EQ(d->StepCaption(), "确认(&S)");
}

TEST_F(TemplateUseTest, PauseTakesOneLinePerPress) {
    Template("3", {{"\"甲\"", "1001", 1, "5", ""}, {"\"丙\"", "2001", -1, "5", ""}});
    auto d = Show("3");
    // Pause is switched on before the first press, so the run stops after one line even though no
    // formula fails.
    d->OnCommand(res::kIdcTemplateUsePause);
    d->OnCommand(res::kIdOk);
    EXPECT_EQ(d->Lines().size(), 1u);
    EXPECT_EQ(d->StepCaption(), "继续(&S)");
    d->OnCommand(res::kIdOk);
    EXPECT_EQ(d->Lines().size(), 2u);
    // Taking the last line leads straight to the confirmation; no extra press is needed to find
    // that nothing is left.
    EXPECT_EQ(d->StepCaption(), "确认(&S)");
}

TEST_F(TemplateUseTest, TheWindowsEntryTemplateCommandAppendsTheLinesTaken) {
    Template("5", {{"\"甲\"", "1001", 1, "5", ""}, {"\"丙\"", "2001", -1, "5", ""}});
    // Gives the template a bz of its own, so the check on the voucher's head at the end can show
    // that the value came from the template.
    Sql("Update AutDir Set bz='3' Where N=5");
    Open();
    View();
    view->SetCurrentCell(KwCellPos{});  // in the body
    // Both dialogs are modal, so their answers are set up before the command. The inner one is
    // registered inside the outer, just before the OK that opens the second dialog.
    test::answerModalWhenIdle<CZwTemplateDlg>([](CZwTemplateDlg& templates) {
        EXPECT_TRUE(templates.VoucherSide());
        templates.Templates().SelectItem(0);
        test::answerModalWhenIdle<CZwTemplateUseDlg>([](CZwTemplateUseDlg& use) {
            // The first press works the lines out, the second confirms them and closes the dialog.
            use.OnCommand(res::kIdOk);
            use.OnCommand(res::kIdOk);
        });
        templates.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(view->OnCommand(res::kCmdEntryTemplates));
    EXPECT_EQ(doc->Cell(0, pz_column::kAccount), "1001");
    EXPECT_EQ(doc->Cell(0, pz_column::kDebit), "5");
    EXPECT_EQ(doc->Cell(1, pz_column::kCredit), "5");
    EXPECT_EQ(doc->m_Head.bz, "3");
}

// The dialog reads the template's line on 6602-1 (办公费) at 开始; another program swaps the codes
// before 确认. The line put into the voucher names the account read then: the save books it on 办公费
// under its new code, and says so. Without the swap it saves as placed.
TEST_F(TemplateUseTest, PlacedLinesNameTheAccountsTheTemplateWasReadWith) {
    for (const bool swapped : {true, false}) {
        SCOPED_TRACE(swapped ? "swapped before 确认" : "no change");
        // The second round reuses the voucher number and the template number, so the first round's
        // rows have to go. It also leaves template 6 as the sole entry, the one selected by index
        // 0.
        for (const char* table : {"P0", "CerDir", "AutDir", "AutCer"})
            Sql(std::string("Delete From ") + table);
        // The swap in the first round changes codes below 6602, so the whole group is removed and
        // built again with its first codes.
        Sql("Delete From Subt Where KNO Like '6602*'");
        AddAccount({.code = "6602", .name = "管理费用"});
        AddAccount({.code = "6602-1", .name = "办公费"});
        AddAccount({.code = "6602-3", .name = "折旧费"});
        Template("6", {{"\"办公\"", "6602-1", 1, "100", ""}, {"\"付现\"", "1001", -1, "100", ""}});
        OpenMarchVoucher("0001");
        test::answerModalWhenIdle<CZwTemplateDlg>([&](CZwTemplateDlg& templates) {
            templates.Templates().SelectItem(0);
            test::answerModalWhenIdle<CZwTemplateUseDlg>([&](CZwTemplateUseDlg& use) {
                use.OnCommand(res::kIdOk);
                // The swap falls between the two presses: the lines have been worked out with the
                // old codes but are not yet in the voucher.
                if (swapped) {
                    EXPECT_TRUE(test::SwapAccountsInOtherProgram(db.name()));
                }
                use.OnCommand(res::kIdOk);
            });
            templates.OnCommand(res::kIdOk);
        });
        ASSERT_TRUE(view->OnCommand(res::kCmdEntryTemplates));
        // Even after the swap the cell shows the code that was read, 6602-1; the change to the new
        // code happens at the save.
        ASSERT_EQ(doc->Cell(0, pz_column::kAccount), "6602-1");
        EXPECT_TRUE(doc->SaveData(false)) << prompt.lastText();
        // F=1 picks the debit line. The join takes the name from the subject table by the stored
        // code, so it proves that the code still means 办公费 and not 折旧费.
        EXPECT_EQ(Column("Select Rtrim(p.KNO)||' '||s.NA From P0 p Join Subt s On s.KNO=p.KNO Where p.F=1"),
                  Strings{swapped ? "6602-8 办公费" : "6602-1 办公费"});
        // The notice gives the line, the old code and the new one. It is counted so that the round
        // without a swap can demand that it is absent.
        EXPECT_EQ(
            std::ranges::count(doc->InfoLines(), "第1行：会计科目“6602-1”已改为“6602-8”，按新的代码存盘"),
            swapped ? 1 : 0);
    }
}

TEST_F(TemplateUseTest, AMissingTemplateOrOneWithoutLinesEndsTheDialog) {
    // A head stored without lines is a template that exists but has nothing to work out, unlike
    // number 9, which was never stored.
    CZwTemplateHead empty;
    empty.m_strNo = "4";
    empty.m_strName = "空";
    ASSERT_TRUE(InsertAutDir(empty, &db));
    // The missing template is noticed on opening, so the message is there and the dialog hidden
    // before any button is pressed.
    auto missing = Show("9");
    EXPECT_EQ(prompt.lastText(), "无此凭证分录模板！");
    EXPECT_FALSE(missing->isVisible());
    auto bare = Show("4");
    // A template without lines is reported at the first press; the events are then processed
    // before the dialog is checked for being hidden.
    bare->OnCommand(res::kIdOk);
    QApplication::processEvents();
    EXPECT_EQ(prompt.lastText(), "此模板未定义凭证分录行！");
    EXPECT_FALSE(bare->isVisible());
    EXPECT_TRUE(bare->Lines().empty());
}

}  // namespace
}  // namespace vouchertest
