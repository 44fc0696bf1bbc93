// The project and unit voucher in the running program: 记账凭证 opened from the template list shows the
// attached table under the voucher; the breakdown typed there is saved with the voucher, read back,
// follows the review and goes with the voucher, is printed from its pane and opens the detail ledger;
// a breakdown that does not add up is refused, and the plain voucher leaves such lines alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "common/key_press.h"
#include "common/mouse_click.h"
#include "common/operator_rights.h"
#include "common/pdf_text.h"
#include "common/query_rows.h"
#include "common/unit_of_work.h"
#include "fixtures/entry_templates.h"
#include "fixtures/voucher_window_program.h"
#include "forms/kw_doc.h"
#include "forms/kw_template_list.h"
#include "ledger/entry_template.h"
#include "ledger/entry_template_dlg.h"
#include "other_program_ck_codes.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "projects/ck_book_doc.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_kj_view.h"
#include "projects/ck_km.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_pm_rec.h"
#include "projects/ck_template_dlg.h"
#include "projects/ck_type.h"
#include "projects/ck_view.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"
#include "res/project_ids.h"
#include "res/ui_ids.h"
#include "res/voucher_ids.h"
#include "shell/frame_fixture.h"
#include "ui/dialog_fixture.h"
#include "ui/print_driver.h"
#include "ui/print_selection.h"
#include "vouchers/voucher_generator_hooks.h"
#include "vouchers/voucher_list_doc.h"
#include "vouchers/voucher_review.h"
#include "vouchers/voucher_store.h"

namespace {

using Strings = std::vector<std::string>;
using namespace pz_column;

class ProjectLedgerApp : public test::LedgerProgram {
  public:
    void RegisterModuleTypes() override {
        if (!plain) {
            ledgerType = &static_cast<CZwDataType&>(RegisterDataType(std::make_unique<CCkType>()));
            return;
        }
        // The ledger's own voucher, without the project and unit breakdown.
        LedgerProgram::RegisterModuleTypes();
    }
    // Cash; materials kept by project (kind 1) and unit; payables kept by unit; tools kept by project
    // kind 2, which has one project only. Two projects of kind 1, two units.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        struct Account {
            const char *code, *name, *op, *k0, *dw;
        };
        for (const Account& a :
             {Account{"1001", "库存现金", "0", "", ""}, Account{"5101", "材料", "a", "1", "1"},
              Account{"2201", "应付账款", "a", "", "1"}, Account{"5102", "工具", "a", "2", ""}})
            sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values('") + a.code +
                "','" + a.name + "',1,'" + a.op + "','0','',0,0,0,'" + a.k0 + "','','" + a.dw + "')");
        sql("Insert Into PRG(KNO,Na,UN) Values('101','甲项目',''),('102','乙项目',''),('201','丙项目','')");
        sql("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂','')");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','复核员','')");
        test::GrantRights(db, {"102", "103"}, {"0101", "0114", "0116", "0117", "0118"});
    }

    bool plain = false;
};

struct ProjectVoucher : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(app.Start()); }

    CCkView* View() { return app.frame().findChild<CCkView*>(); }
    CCkKjView* Attached() { return app.frame().findChild<CCkKjView*>(); }
    CDaoDatabase& Db() { return app.set->db(); }
    Strings Rows(const std::string& sql) { return test::JoinedRows(Db(), sql); }

    CCkView& NewVoucher() {
        CKwTemplateList& list = *app.ledgerType->GetTemplateList();
        list.ClearSelection();
        const int row = list.FindRow(100, 0);
        EXPECT_GE(row, 0);
        list.SelectItem(row);
        app.ledgerType->NewDocument();
        QApplication::processEvents();
        if (!View() || !Attached()) throw std::runtime_error("no project voucher window");
        return *View();
    }
    // A voucher line, then the voucher's cursor in the amount cell of its side, where the attached
    // table shows the line's breakdown and takes edits.
    void Line(int row, const std::string& summary, const std::string& account, int side,
              const std::string& amount) {
        CCkDoc& doc = *View()->CkDoc();
        while (static_cast<int>(doc.m_Rows.size()) <= row)
            doc.AppendEmptyRow();
        doc.SetCell(row, kSummary, summary);
        doc.SetCell(row, kAccount, account);
        doc.SetCell(row, side > 0 ? kDebit : kCredit, amount);
        Enter(row, side > 0 ? kDebit : kCredit);
    }
    void Enter(int row, int code) {
        const int column = View()->CkDoc()->FindDisplayColumn(code);
        View()->SetCurrentCell(KwCellPos{0, row, column, "TEXT"});
        View()->OnEnterCell(row, column, "TEXT");
    }
    // Types one breakdown row of the attached table cell by cell, as its editor does: a new row comes
    // with the down key from the last one, each cell is stored when the cursor leaves it.
    void Breakdown(int row, const Strings& cells) {
        CCkKjView& table = *Attached();
        if (row == table.Geometry().bodyRows && row > 0) {
            table.MoveToCell(row - 1, 0, 0, "TEXT");
            test::pressKey(&table, Qt::Key_Down);
        }
        ASSERT_LT(row, table.Geometry().bodyRows);
        ASSERT_EQ(static_cast<int>(cells.size()), table.Geometry().ColumnCount());
        int last = 0;
        for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
            if (cells[column].empty()) continue;
            last = column;
            table.MoveToCell(row, column, 0, "TEXT");
            if (Cell(row, column).empty()) {
                ASSERT_TRUE(table.TypeText(cells[column])) << column;
            } else {
                table.SetCellText(row, column, "TEXT", cells[column]);
            }
        }
        table.MoveToCell(row, last == 0 ? 1 : 0, 0, "TEXT");  // leaving the last cell stores it
    }
    std::string Cell(int row, int column) {
        KwCellText cell;
        return Attached()->GetCellText(row, column, "TEXT", cell, 0) ? cell.text : std::string();
    }
    Strings Captions() {
        Strings out;
        for (const CFormTopWord& heading : Attached()->ViewDefinition().topWords)
            out.push_back(heading.sWords);
        return out;
    }
    int TableRows() { return Attached()->Geometry().bodyRows; }
    void Template(const std::string& number, std::initializer_list<test::TemplateLineRow> lines) {
        test::StoreEntryTemplate(Db(), number, "领料", lines);
    }
    void Close() {
        app.ExecuteCommand(res::kCmdFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    void Become(const std::string& who) {
        Close();
        app.who = who;
        ASSERT_TRUE(app.LogOn(true));
    }

    // The widget the keyboard reaches, and keys and text sent to it as a keyboard sends them.
    QWidget* Keyboard() { return QApplication::focusWidget(); }
    void Press(int key) { test::pressKey(Keyboard(), key); }
    void Type(const std::string& text) { test::typeText(Keyboard(), text); }
    std::string Status() {
        CCkpzChild* frame = app.frame().findChild<CCkpzChild*>();
        return frame ? frame->StatusBar()->currentMessage().toStdString() : std::string();
    }
    void ClickTable(int row, int column) {
        CCkKjView& table = *Attached();
        const KwRect box = table.GetCellRect(row, column, "TEXT", table.ScreenDevice());
        test::click(table.viewport(), QPointF((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0));
    }

    shelltest::TemporaryHome home;
    platform::ScopedScriptedPrompt prompt;
    test::TestDialogHost dialogs;
    ProjectLedgerApp app;
};

TEST_F(ProjectVoucher, BreakdownSavedReadBackReviewedAndDeleted) {
    CCkView& view = NewVoucher();
    const std::string month = view.CkDoc()->m_Head.TT;
    Line(0, "领料", "5101", 1, "500");
    EXPECT_EQ(Captions(), (Strings{"摘要", "科目", "单位", "金额"}));
    Breakdown(0, {"甲料", "01", "001", "200"});
    EXPECT_EQ(view.CkDoc()->Cell(0, kDebit), "200");  // the amount follows the breakdown
    Breakdown(1, {"", "", "002", "300"});
    // The project of the second line chosen with F2 in its cell.
    Attached()->MoveToCell(1, 1, 0, "TEXT");
    test::answerModalWhenIdle<CCkKmDlg>([](CCkKmDlg& chooser) {
        chooser.CodeList().ClearSelection();
        chooser.CodeList().SelectItems({"02"});
        chooser.OnCommand(res::kPrjOpen);
    });
    test::pressKey(Attached(), Qt::Key_F2);
    EXPECT_EQ(Cell(1, 1), "02");
    EXPECT_EQ(view.CkDoc()->Cell(0, kDebit), "500");
    EXPECT_EQ(TableRows(), 2);
    // Names with their codes in front, and the totals line under the summary column.
    EXPECT_EQ(Attached()->DisplayText(1, 1), "(02)乙项目");
    EXPECT_EQ(Attached()->DisplayText(1, 2), "(002)二分厂");
    EXPECT_EQ(Attached()->DisplayText(1, 3), "300.00");
    EXPECT_EQ(Attached()->TotalCaptionColumn(), 0);
    EXPECT_EQ(Attached()->TotalText(0, TableRows()), "500.00");
    ASSERT_TRUE(Attached()->OnCommand(res::kCmdShowCode));
    EXPECT_EQ(Attached()->DisplayText(0, 1), "甲项目");
    ASSERT_TRUE(Attached()->OnCommand(res::kCmdShowSummary));  // the caption moves to the project
    EXPECT_EQ(Captions(), (Strings{"科目", "单位", "金额"}));
    EXPECT_EQ(Attached()->TotalCaptionColumn(), 0);
    EXPECT_EQ(Attached()->ViewDefinition().nForm, 10 + 1 + 2);
    Attached()->PrepareMenu();
    for (QAction* item : Attached()->ContextMenu()->actions()) {
        const int id = item->data().toInt();
        if (id == res::kCmdShowSummary || id == res::kCmdShowCode) {
            EXPECT_FALSE(item->isChecked()) << item->text().toStdString();
        }
    }
    Attached()->OnCommand(res::kCmdShowSummary);
    Attached()->OnCommand(res::kCmdShowCode);
    Enter(0, kDebit);
    // The flag digit box of the tool bar goes down the window's route to the voucher, from either pane.
    auto& frame = dynamic_cast<CCkpzChild&>(*app.frame().findChild<CCkpzChild*>());
    QComboBox* flag = frame.findChild<QComboBox*>(QString::number(res::kIdcVoucherFlag));
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(view.OnCommand(res::kCmdSwitchWindow));
    EXPECT_EQ(frame.ActivePane(), Attached());
    flag->setCurrentIndex(3);
    emit flag->activated(3);
    EXPECT_EQ(view.CkDoc()->m_Head.bz, "3");
    frame.UpdateFlagState();
    EXPECT_TRUE(flag->isEnabled());
    Attached()->OnCommand(res::kCmdSwitchWindow);
    EXPECT_EQ(frame.ActivePane(), View());
    Line(1, "欠款", "2201", -1, "500");
    EXPECT_EQ(Captions(), (Strings{"摘要", "单位", "金额"}));
    EXPECT_EQ(TableRows(), 1);
    Breakdown(0, {"", "002", "500"});
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string cer = View()->CkDoc()->m_Head.CER;
    const std::string key = " Where TT='" + month + "' And CER='" + cer + "'";

    // P0 and PM agree line by line; an empty summary takes the voucher line's.
    EXPECT_EQ(Rows("Select KNO,F,MY From P0" + key + " Order By RN"),
              (Strings{"5101|1|500.0", "2201|-1|500.0"}));
    EXPECT_EQ(Rows("Select RN,KNO,F,KNO0,KNO1,DW,MY,Mry,MK,JC,bz From PM" + key + " Order By RN"),
              (Strings{"1|5101|1|101||001|200.0|甲料|0|0|3", "2|5101|1|102||002|300.0|领料|0|0|3",
                       "3|2201|-1|||002|500.0|欠款|0|0|3"}));
    EXPECT_EQ(Rows("Select bz From CerDir" + key), Strings{"3"});

    // Read back: the breakdown of each line shows again under it.
    Close();
    app.ledgerType->OpenFormWithArg(100, 0, month + "_" + cer);
    QApplication::processEvents();
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->CkDoc()->m_arrPm.size(), 3u);
    EXPECT_EQ(app.frame().findChild<QComboBox*>(QString::number(res::kIdcVoucherFlag))->currentText(), "3");
    ASSERT_EQ(TableRows(), 2);  // the first line's breakdown shows at once
    EXPECT_EQ(Cell(1, 1), "02");
    EXPECT_EQ(Cell(1, 3), "300");
    // The table takes edits only from the amount cell of the line's side.
    Enter(0, kAccount);
    EXPECT_FALSE(Attached()->IsEditable());
    Enter(0, kCredit);
    EXPECT_FALSE(Attached()->IsEditable());
    Enter(0, kDebit);
    EXPECT_TRUE(Attached()->IsEditable());
    // A changed breakdown alone makes closing ask to save.
    std::string question;
    EXPECT_FALSE(View()->CkDoc()->GetSavePrompt(question));
    Breakdown(1, {"", "01", "", ""});
    EXPECT_TRUE(View()->CkDoc()->GetSavePrompt(question));
    Breakdown(1, {"", "02", "", ""});

    // The review and its cancelling carry the state into PM.
    Become("103");
    std::string message;
    ASSERT_EQ(ReviewVoucher(message, month, cer, &Db()), 1) << message;
    EXPECT_EQ(Rows("Select Distinct MK From PM" + key), Strings{"4"});
    // A reviewed voucher is read-only: its flag box is greyed.
    Become("102");
    app.ledgerType->OpenFormWithArg(100, 0, month + "_" + cer);
    QApplication::processEvents();
    app.frame().findChild<CCkpzChild*>()->UpdateFlagState();
    EXPECT_FALSE(app.frame().findChild<QComboBox*>(QString::number(res::kIdcVoucherFlag))->isEnabled());
    Become("103");
    ASSERT_EQ(CancelVoucherReview(message, month, cer, &Db()), 1) << message;
    EXPECT_EQ(Rows("Select Distinct MK From PM" + key), Strings{"0"});

    // Deleting the voucher takes its breakdown along.
    Become("102");
    ASSERT_TRUE(DeleteVoucher(month, cer, &Db(), false));
    EXPECT_TRUE(Rows("Select RN From PM" + key).empty());
}

// A newcomer types a line kept by project with the keyboard: its amount, Enter, then F6 and digits. The
// table takes the keyboard and says where the voucher's caret must be; the digits change neither pane.
// A click on the table does the same. With the caret back on the amount, F6 and typing fill the
// breakdown, whose sum becomes the line's amount, and the voucher is saved with it.
TEST_F(ProjectVoucher, F6AndAClickGiveTheTableTheKeysAndSayWhenItTakesNone) {
    app.frame().show();
    app.frame().activateWindow();
    QApplication::processEvents();
    CCkView& view = NewVoucher();
    CCkDoc& doc = *view.CkDoc();
    view.setFocus();
    QApplication::processEvents();
    ASSERT_EQ(Keyboard(), &view);
    const std::string month = doc.m_Head.TT;
    Press(Qt::Key_Down);  // from the number to the lines, then back to the first one's summary
    for (int i = 0; i < 8; ++i)
        Press(Qt::Key_Backtab);
    ASSERT_EQ(view.CurrentCell().area, "TEXT");
    ASSERT_EQ(view.CurrentCell().column, doc.FindDisplayColumn(kSummary));
    Type("领料");
    Press(Qt::Key_Tab);
    Type("5101");
    Press(Qt::Key_Return);  // to the name
    Press(Qt::Key_Return);  // to the debit
    Type("30000");
    Press(Qt::Key_Return);  // on to the credit
    ASSERT_EQ(view.CurrentCell().column, doc.FindDisplayColumn(kCredit));
    const std::string hint = "请先把凭证的光标放到本分录的借方金额上，再在附表中录入明细。";

    Press(Qt::Key_F6);
    EXPECT_EQ(Keyboard(), Attached());
    EXPECT_EQ(Status(), hint);
    Type("20000");
    Press(Qt::Key_Backspace);
    EXPECT_EQ(doc.Cell(0, kDebit), "30000");
    EXPECT_EQ(doc.Cell(0, kCredit), "");
    EXPECT_EQ(Cell(0, 3), "");

    // F6 again goes back; a click on the table brings the keyboard there just as well.
    Press(Qt::Key_F6);
    EXPECT_EQ(Keyboard(), &view);
    app.frame().findChild<CCkpzChild*>()->StatusBar()->clearMessage();
    ClickTable(0, 1);
    EXPECT_EQ(Keyboard(), Attached());
    EXPECT_EQ(Status(), hint);
    Type("9");
    EXPECT_EQ(Cell(0, 1), "");

    // The caret on the debit amount: the sentence goes, and F6 and typing fill the breakdown.
    Press(Qt::Key_F6);
    ASSERT_EQ(Keyboard(), &view);
    Press(Qt::Key_Backtab);
    ASSERT_EQ(view.CurrentCell().column, doc.FindDisplayColumn(kDebit));
    EXPECT_EQ(Status(), "");
    Press(Qt::Key_F6);
    ASSERT_EQ(Keyboard(), Attached());
    EXPECT_EQ(Status(), "");
    Press(Qt::Key_Left);  // from the project cell clicked before to the summary
    ASSERT_EQ(Attached()->CurrentCell().column, 0);
    for (const Strings& row :
         {Strings{"甲料", "01", "001", "12000"}, Strings{"乙料", "02", "002", "18000"}}) {
        for (const std::string& cell : row) {
            Type(cell);
            Press(Qt::Key_Return);
        }
    }
    EXPECT_EQ(doc.Cell(0, kDebit), "30000");
    EXPECT_EQ(TableRows(), 3);  // the empty row Enter opened under the second
    Press(Qt::Key_F6);
    ASSERT_EQ(Keyboard(), &view);
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string key = " Where TT='" + month + "' And CER='" + doc.m_Head.CER + "'";
    EXPECT_EQ(Rows("Select KNO,F,MY From P0" + key), Strings{"5101|1|30000.0"});
    EXPECT_EQ(Rows("Select KNO0,DW,MY,Mry From PM" + key + " Order By RN"),
              (Strings{"101|001|12000.0|甲料", "102|002|18000.0|乙料"}));
}

TEST_F(ProjectVoucher, BreakdownNotAddingUpIsRefusedWithNothingStored) {
    NewVoucher();
    // A breakdown typed before the amount gives the line its side and amount.
    Line(0, "领料", "5101", 1, "");
    Breakdown(0, {"", "01", "001", "200"});
    CCkDoc& doc = *View()->CkDoc();
    EXPECT_EQ(doc.Cell(0, kDebit), "200");
    // The amount typed over afterwards no longer matches the breakdown.
    doc.SetCell(0, kDebit, "500");
    Line(1, "付款", "1001", -1, "500");
    EXPECT_FALSE(Attached()->isEnabled());  // an ordinary line has no breakdown
    // F6 makes the table the active pane, which takes no keys, and says why.
    View()->OnCommand(res::kCmdSwitchWindow);
    EXPECT_EQ(app.frame().findChild<CCkpzChild*>()->ActivePane(), Attached());
    EXPECT_FALSE(View()->hasFocus());
    EXPECT_EQ(Status(), "本分录的科目不分项目、单位核算，附表中没有明细可录入。");
    app.ExecuteCommand(res::kCmdFileSave);
    EXPECT_EQ(prompt.lastText(), "分录的明细与金额不符\n\n不能存盘！");
    const Strings& info = doc.InfoLines();
    EXPECT_NE(std::find(info.begin(), info.end(), "科目5101借方：明细合计200与金额500不符"), info.end());
    EXPECT_TRUE(Rows("Select CER From CerDir").empty());
    EXPECT_TRUE(Rows("Select RN From P0").empty());
    EXPECT_TRUE(Rows("Select RN From PM").empty());
}

// A generated voucher renumbered while its source documents cannot be marked: the save is taken
// back, and the voucher comes back under its old number with its breakdown as it was.
TEST_F(ProjectVoucher, ASaveTakenBackPutsTheOldBreakdownBack) {
    CCkView& view = NewVoucher();
    const std::string month = view.CkDoc()->m_Head.TT;
    Line(0, "领料", "5101", 1, "");
    Breakdown(0, {"甲料", "01", "001", "200"});
    Breakdown(1, {"乙料", "02", "002", "300"});
    Line(1, "付款", "1001", -1, "500");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string cer = View()->CkDoc()->m_Head.CER;
    const std::string key = " Where TT='" + month + "' And CER='" + cer + "'";
    for (const char* table : {"CerDir", "PM"})
        Db().execute(std::string("Update ") + table + " Set LY='1'" + key, platform::dbFailOnError);
    const std::string pmColumns = "Select RN,KNO,F,KNO0,KNO1,DW,MY,NU,T,Mry,MK,JC,LY,bz,Opno From PM";
    const Strings breakdown = Rows(pmColumns + key + " Order By RN");
    ASSERT_EQ(breakdown.size(), 2u);
    const Strings entries = Rows("Select RN,KNO,F,MY From P0" + key + " Order By RN");
    Close();

    struct FailingMarks {
        FailingMarks() {
            VoucherGeneratorHooks hooks;
            hooks.markSource = [](CDaoDatabase*, const std::string&, const std::string&, const std::string&,
                                  const std::string&, const std::string&) { return false; };
            SetVoucherGeneratorHooks(std::move(hooks));
        }
        ~FailingMarks() { SetVoucherGeneratorHooks({}); }
    } failing;
    app.ledgerType->OpenFormWithArg(100, 0, month + "_" + cer);
    QApplication::processEvents();
    ASSERT_NE(View(), nullptr);
    CCkDoc& doc = *View()->CkDoc();
    doc.m_Head.CER = "0009";
    doc.ShowHead();
    EXPECT_FALSE(doc.SaveData(false));
    EXPECT_EQ(doc.InfoLines().back(), "存盘失败！");
    EXPECT_EQ(Rows(pmColumns + key + " Order By RN"), breakdown);
    EXPECT_EQ(Rows("Select RN,KNO,F,MY From P0" + key + " Order By RN"), entries);
    EXPECT_TRUE(Rows("Select RN From PM Where CER='0009'").empty());
    EXPECT_TRUE(Rows("Select CER From CerDir Where CER='0009'").empty());
}

// A holds a stored voucher and changes its summary; B, on a connection of B's own, acts on its
// breakdown or on the projects and units it names; A saves. The header and lines are equal, so only
// the breakdown shows what B did: A's save is refused, B's breakdown stays, A's edits stay.
TEST_F(ProjectVoucher, ABreakdownChangedMeanwhileRefusesTheSave) {
    CCkView& view = NewVoucher();
    const std::string month = view.CkDoc()->m_Head.TT;
    Line(0, "领料", "5101", 1, "");
    Breakdown(0, {"甲料", "01", "001", "600"});
    Breakdown(1, {"乙料", "02", "002", "400"});
    Line(1, "付款", "1001", -1, "1000");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string cer = View()->CkDoc()->m_Head.CER;
    const std::string key = " Where TT='" + month + "' And CER='" + cer + "'";
    const std::string pmRows = "Select KNO0,DW,MY,Mry From PM" + key + " Order By RN";
    ASSERT_EQ(Rows(pmRows), (Strings{"101|001|600.0|甲料", "102|002|400.0|乙料"}));
    const Strings stored = Rows("Select * From PM" + key + " Order By RN");
    Db().execute("Create Temp Table KeptPm As Select * From PM" + key, platform::dbFailOnError);
    Close();

    // B's own save of the breakdown: the voucher's PM rows replaced in one unit of work.
    const auto bResplits = [&](CDaoDatabase& b, double first, const std::string& unit) {
        CCkPmRecArray rows;
        ASSERT_EQ(LoadPmVoucher(rows, month, cer, &b), 2);
        rows[0].MY = first;
        rows[1].MY = 1000 - first;
        rows[1].DW = unit;
        platform::Transaction work(b);
        b.execute("Delete From PM" + key, platform::dbFailOnError);
        SavePmEntries(0, rows, &b);
        work.commit();
    };
    const std::string changed =
        "凭证" + month + "_" + cer +
        "的项目、单位明细已被其他操作员修改（制证：×××(102)），不能存盘！\n\n您的修改没有存盘，"
        "仍留在窗口中：可以复制，或另存为新凭证。";
    const struct Case {
        const char* name;
        std::function<void(CDaoDatabase&)> bActs;
        std::string told;  // "" when A's save goes through
        Strings breakdown;
    } cases[] = {
        {"nobody else acts", [](CDaoDatabase&) {}, "", {"101|001|600.0|甲料", "102|002|400.0|乙料"}},
        {"B re-splits 600/400 into 700/300",
         [&](CDaoDatabase& b) { bResplits(b, 700, "002"); },
         changed,
         {"101|001|700.0|甲料", "102|002|300.0|乙料"}},
        {"B moves the second row to unit 001",
         [&](CDaoDatabase& b) { bResplits(b, 600, "001"); },
         changed,
         {"101|001|600.0|甲料", "102|001|400.0|乙料"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().execute("Delete From PM" + key, platform::dbFailOnError);
        Db().execute("Insert Into PM Select * From temp.KeptPm", platform::dbFailOnError);
        ASSERT_EQ(Rows("Select * From PM" + key + " Order By RN"), stored);
        prompt.clear();
        app.ledgerType->OpenFormWithArg(100, 0, month + "_" + cer);
        QApplication::processEvents();
        ASSERT_NE(View(), nullptr);
        CCkDoc& doc = *View()->CkDoc();
        doc.SetCell(1, kSummary, "付现");
        {
            CDaoDatabase desk(Db().name());
            c.bActs(desk);
        }
        const bool saved = doc.SaveData(false);
        EXPECT_EQ(saved, c.told.empty()) << prompt.lastText();
        if (!c.told.empty()) {
            EXPECT_EQ(prompt.lastText(), c.told);
            EXPECT_EQ(doc.Cell(1, kSummary), "付现");
        }
        EXPECT_EQ(Rows(pmRows), c.breakdown);
        EXPECT_EQ(Rows("Select MRY From P0" + key + " Order By RN"),
                  (Strings{"领料", c.told.empty() ? "付现" : "付款"}));
        if (saved) {  // saved again from the same window: what it wrote is what it now holds
            doc.SetCell(1, kSummary, "付款");
            EXPECT_TRUE(doc.SaveData(false)) << prompt.lastText();
        }
        if (!c.told.empty()) prompt.queueAnswer(platform::Answer::No);
        Close();
    }
}

// A new voucher whose breakdown names a project or unit that another operator renamed meanwhile:
// the user is told which code is gone, not that the breakdown does not add up.
TEST_F(ProjectVoucher, AProjectOrUnitRenamedMeanwhileIsNamed) {
    const struct Case {
        const char* name;
        const char* rename;
        std::string told;
    } cases[] = {
        {"project 102 renamed", "Update PRG Set KNO='103' Where KNO='102'",
         "科目5101借方：项目“102”已不存在（已被改名或删除）\n"},
        {"unit 002 renamed", "Update CKDW Set KNO='003' Where KNO='002'",
         "科目5101借方：单位“002”已不存在（已被改名或删除）\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        NewVoucher();
        Line(0, "领料", "5101", 1, "");
        Breakdown(0, {"甲料", "01", "001", "600"});
        Breakdown(1, {"乙料", "02", "002", "400"});
        Line(1, "付款", "1001", -1, "1000");
        {
            CDaoDatabase desk(Db().name());
            desk.execute(c.rename, platform::dbFailOnError);
        }
        EXPECT_FALSE(View()->CkDoc()->SaveData(false));
        EXPECT_EQ(prompt.lastText(), c.told + "\n请重新选择这些明细的项目或单位。\n\n不能存盘！");
        EXPECT_TRUE(Rows("Select RN From PM").empty());
        EXPECT_TRUE(Rows("Select CER From CerDir").empty());
        Db().execute("Update PRG Set KNO='102' Where KNO='103'", platform::dbFailOnError);
        Db().execute("Update CKDW Set KNO='002' Where KNO='003'", platform::dbFailOnError);
        prompt.queueAnswer(platform::Answer::No);
        Close();
    }
}

// A project or unit picked with F2 in the attached table names what the chooser's list showed: B swaps
// it with the one the cell held (projects 101 → 109, 102 → 101; units 001 → 009, 002 → 001) while the
// chooser is open, and the save books the breakdown on the project or unit the user picked, under its new
// code, never on the one that took the picked code while the chooser was open.
TEST_F(ProjectVoucher, AProjectOrUnitPickedInTheChooserIsTheOneItsListShowed) {
    const auto swapProjects = test::SwapProjectsThrough;
    const auto swapUnits = test::SwapUnitsThrough;
    const struct Case {
        const char* name;
        int column;  // 1 the project, 2 the unit
        std::function<void(CDaoDatabase&)> swap;
        const char* stored;  // the breakdown row's project and unit
    } cases[] = {
        {"a project picked", 1, {}, "101|002"},
        {"a project picked while B swaps it", 1, swapProjects, "109|002"},
        {"a unit picked", 2, {}, "102|001"},
        {"a unit picked while B swaps it", 2, swapUnits, "102|009"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().execute("Delete From PRG Where Left(KNO,1)='1'", platform::dbFailOnError);
        Db().execute("Insert Into PRG(KNO,Na,UN) Values('101','甲项目',''),('102','乙项目','')",
                     platform::dbFailOnError);
        Db().execute("Delete From CKDW", platform::dbFailOnError);
        Db().execute("Insert Into CKDW(KNO,Na,Path) Values('001','一分厂',''),('002','二分厂','')",
                     platform::dbFailOnError);
        Db().execute("Delete From PM", platform::dbFailOnError);
        NewVoucher();
        Line(0, "领料", "5101", 1, "");
        Breakdown(0, {"甲料", "02", "002", "500"});
        // Inside the chooser, its list read: B's swap, then the pick.
        const auto pick = [&](CKwListCtrl& list, const std::string& code) {
            if (c.swap) {
                CDaoDatabase b(Db().name());
                c.swap(b);
            }
            list.ClearSelection();
            list.SelectItems({code});
        };
        if (c.column == 1)
            test::answerModalWhenIdle<CCkKmDlg>([&](CCkKmDlg& chooser) {
                pick(chooser.CodeList(), "01");
                chooser.OnCommand(res::kPrjOpen);
            });
        else
            test::answerModalWhenIdle<CCkDwDlg>([&](CCkDwDlg& chooser) {
                pick(chooser.List(), "001");
                chooser.OnCommand(res::kIdOk);
            });
        Attached()->MoveToCell(0, c.column, 0, "TEXT");
        test::pressKey(Attached(), Qt::Key_F2);
        ASSERT_EQ(Cell(0, c.column), c.column == 1 ? "01" : "001");
        Line(1, "付款", "1001", -1, "500");
        EXPECT_TRUE(View()->CkDoc()->SaveData(false)) << prompt.lastText();
        EXPECT_EQ(Rows("Select KNO0||'|'||DW From PM"), Strings{c.stored});
        Close();
    }
}

// A line that names no project where its subject's mode asks for one is told which kind it needs, and
// that the kind has no project yet when so: a unit alone does not make the line whole.
TEST_F(ProjectVoucher, ALineWithoutTheProjectItsSubjectNeedsIsToldWhichKind) {
    Db().execute("Update SUBT Set K0='3' Where KNO='2201'", platform::dbFailOnError);  // kind 3: none yet
    const Strings kinds = GetProjectItemNames(&Db());
    NewVoucher();
    CCkDoc& doc = *View()->CkDoc();
    Line(0, "领料", "5101", 1, "");
    Breakdown(0, {"", "", "001", "300"});
    doc.SetCell(0, kDebit, "300");
    Line(1, "付款", "2201", -1, "");
    Breakdown(0, {"", "", "001", "300"});
    doc.SetCell(1, kCredit, "300");
    EXPECT_FALSE(doc.SaveData(false));
    const Strings& info = View()->CkDoc()->InfoLines();
    for (const std::string& told :
         {"科目5101借方：明细300须指定第1项目“" + kinds[1] + "”",
          "科目2201贷方：明细300须指定第1项目“" + kinds[3] + "”（此类尚未建立项目）"})
        EXPECT_NE(std::find(info.begin(), info.end(), told), info.end()) << told;
    EXPECT_TRUE(Rows("Select RN From PM").empty());
    EXPECT_TRUE(Rows("Select CER From CerDir").empty());
    prompt.queueAnswer(platform::Answer::No);
    Close();
}

TEST_F(ProjectVoucher, AProjectSubjectHasOneLinePerSide) {
    CCkView& view = NewVoucher();
    CCkDoc& doc = *view.CkDoc();
    Line(0, "领料", "5101", 1, "100");
    Line(1, "退料", "5101", -1, "100");
    Line(2, "欠款", "2201", -1, "50");
    // A third line of 5101 is refused by emptying its subject.
    Line(3, "再领", "", 1, "");
    doc.SetCell(3, kAccount, "5101");
    view.OnCellChanged("5101", 3, doc.FindDisplayColumn(kAccount), "TEXT");
    EXPECT_EQ(doc.Cell(3, kAccount), "");
    // A second line of 2201, entered from its credit cell, still goes debit: the credit side is taken.
    doc.SetCell(3, kAccount, "2201");
    view.OnEnterCell(3, doc.FindDisplayColumn(kCredit), "TEXT");
    EXPECT_EQ(doc.m_nDir, 1);
    // The pane switch joins the voucher's context menu.
    QMenu popup;
    view.BuildContextMenu(popup);
    const QList<QAction*> items = popup.actions();
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](QAction* item) {
        return item->data().toInt() == res::kCmdSwitchWindow &&
               item->text() == QStringLiteral("窗口切换\tF6");
    }));
}

TEST_F(ProjectVoucher, QuantityTimesPriceGivesTheAmountOfAKindKeptByQuantity) {
    SetSysParamText(&Db(), 1, 1, "工程");
    CCkView& view = NewVoucher();
    Line(0, "领料", "5101", 1, "");
    EXPECT_EQ(Captions(), (Strings{"摘要", "科目", "单位", "数量", "单价", "金额"}));
    Breakdown(0, {"", "01", "001", "4", "2.5", ""});
    EXPECT_EQ(Cell(0, 5), "10");
    EXPECT_EQ(view.CkDoc()->Cell(0, kDebit), "10");
    Breakdown(0, {"", "", "", "", "", "12"});
    EXPECT_EQ(Cell(0, 4), "3");
    EXPECT_EQ(Attached()->DisplayText(0, 4), "3.00");
}

TEST_F(ProjectVoucher, TemplateExpandsIntoProjectLinesAndAFailedEntryTakesItsLinesOut) {
    // Every project and unit combination of 5101 gets 10; its voucher line takes their sum.
    Template("1", {{"\"领料\"", "5101", 1, "10", ""}, {"\"领料\"", "1001", -1, "40", ""}});
    CCkView& view = NewVoucher();
    view.SetCurrentCell(KwCellPos{});  // in the body

    test::answerModalWhenIdle<CZwTemplateDlg>([](CZwTemplateDlg& templates) {
        templates.Templates().SelectItem(0);
        test::answerModalWhenIdle<CCkEntryTemplateDlg>([](CCkEntryTemplateDlg& use) {
            use.OnCommand(res::kIdOk);
            use.OnCommand(res::kIdOk);
        });
        templates.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdEntryTemplates));
    QApplication::processEvents();
    CCkDoc& doc = *view.CkDoc();
    EXPECT_EQ(doc.Cell(0, kAccount), "5101");
    EXPECT_EQ(doc.Cell(0, kDebit), "40");
    EXPECT_EQ(TableRows(), 4);  // the four combinations
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(Rows("Select KNO0,DW,MY From PM Order By RN"),
              (Strings{"101|001|10.0", "101|002|10.0", "102|001|10.0", "102|002|10.0"}));

    // The quantity formula of 5101 fails after its combinations were worked out: the entry goes,
    // and its breakdown with it.
    Template("2", {{"\"领料\"", "5101", 1, "10", "1/"}, {"\"领料\"", "1001", -1, "40", ""}});
    CCkEntryTemplateDlg use("2", 2006, 3, 31, &Db());
    use.show();
    QApplication::processEvents();
    use.OnCommand(res::kIdOk);  // stops on the failed entry
    use.OnCommand(res::kIdOk);
    ASSERT_EQ(use.Lines().size(), 1u);
    EXPECT_EQ(use.Lines().front().m_strAccount, "1001");
    EXPECT_TRUE(use.PmLines().empty());
}

// The template's combinations are read at 开始; another program swaps the units before 确认. Each
// breakdown row keeps the unit it was worked out for, under the code that unit has now.
TEST_F(ProjectVoucher, TemplateLinesKeepTheUnitsTheyWereWorkedOutFor) {
    Template("1", {{"\"领料\"", "5101", 1, "10", ""}, {"\"领料\"", "1001", -1, "40", ""}});
    CCkView& view = NewVoucher();
    view.SetCurrentCell(KwCellPos{});
    test::answerModalWhenIdle<CZwTemplateDlg>([&](CZwTemplateDlg& templates) {
        templates.Templates().SelectItem(0);
        test::answerModalWhenIdle<CCkEntryTemplateDlg>([&](CCkEntryTemplateDlg& use) {
            use.OnCommand(res::kIdOk);
            CDaoDatabase b(Db().name());
            test::SwapUnitsThrough(b);
            use.OnCommand(res::kIdOk);
        });
        templates.OnCommand(res::kIdOk);
    });
    ASSERT_TRUE(view.OnCommand(res::kCmdEntryTemplates));
    QApplication::processEvents();
    EXPECT_TRUE(view.CkDoc()->SaveData(false)) << prompt.lastText();
    EXPECT_EQ(Rows("Select KNO0,DW,MY From PM Order By RN"),
              (Strings{"101|009|10.0", "101|001|10.0", "102|009|10.0", "102|001|10.0"}));
}

TEST_F(ProjectVoucher, DetailLedgerOpensWithTheFourCodesOfTheLine) {
    NewVoucher();
    Line(0, "领料", "5101", 1, "100");
    Breakdown(0, {"", "02", "002", "100"});
    Line(1, "欠款", "2201", -1, "60");
    Breakdown(0, {"", "001", "60"});
    Line(2, "工具", "5102", -1, "40");  // kind 2 has one project: no column, its code goes along
    Breakdown(0, {"", "40"});
    std::vector<Strings> opened;
    Attached()->SetDetailLedgerOpener([&](CCkDoc&, const Strings& args) -> CKwDoc* {
        opened.push_back(args);
        return nullptr;
    });
    for (int row : {0, 1, 2}) {
        Enter(row, kAccount);
        Attached()->MoveToCell(0, 0, 0, "TEXT");
        ASSERT_TRUE(Attached()->IsCommandEnabled(res::kCmdLookUp));
        Attached()->OnCommand(res::kCmdLookUp);
    }
    EXPECT_EQ(opened, (std::vector<Strings>{
                          {"5101", "102", "", "002"}, {"2201", "", "", "001"}, {"5102", "201", "", ""}}));
    // The module's own way opens the project and unit detail ledger on exactly that line.
    const auto windows = app.frame().findChildren<QMdiSubWindow*>().size();
    auto* ledger = dynamic_cast<CCkBookDoc*>(CCkKjView::OpenDetailLedger(*View()->CkDoc(), opened.front()));
    ASSERT_NE(ledger, nullptr);
    const CkPmSelection selection = ledger->Selection();
    EXPECT_EQ(selection.account, "5101");
    EXPECT_EQ(selection.projects[0], "102");
    EXPECT_EQ(selection.unit, "002");
    EXPECT_EQ(app.frame().findChildren<QMdiSubWindow*>().size(), windows + 1);
    // Only in the table's body.
    Attached()->SetCurrentCell(KwCellPos{0, 0, 0, "FOOT"});
    EXPECT_FALSE(Attached()->IsCommandEnabled(res::kCmdLookUp));
}

TEST_F(ProjectVoucher, ThePrintedAttachedTableCarriesTheBreakdownAndItsTotal) {
    CCkView& view = NewVoucher();
    Line(0, "领料", "5101", 1, "");
    Breakdown(0, {"甲料", "01", "001", "200"});
    Breakdown(1, {"乙料", "02", "002", "300.5"});
    // The attached pane active, the print command of the window prints it.
    ASSERT_TRUE(view.OnCommand(res::kCmdSwitchWindow));
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    const std::string pdf = app.set->folder() + "/attached.pdf";
    prompt.queuePath(pdf);
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdPrint));
    const std::string printed = test::PdfText(pdf);
    for (const char* text : {"记账凭证附表", "甲料", "(01)甲项目", "(002)二分厂", "300.50", "500.50"})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
    EXPECT_NE(printed.find("合"), std::string::npos) << printed;
}

// The ledger's own voucher keeps no breakdown: a stored voucher with a project line is refused rather
// than saved without its PM lines.
struct PlainVoucher : ProjectVoucher {
    PlainVoucher() { app.plain = true; }
};

TEST_F(PlainVoucher, RefusesToSaveALineOfAProjectKeptSubject) {
    CVoucherHead head;
    head.InitNew(&Db(), "");
    head.OPP = "102";
    ASSERT_GT(InsertVoucherHead(head, &Db()), 0);
    std::vector<CPzLine> lines(2);
    lines[0] = CPzLine{"领料", "5101", 1, 500, 0, "", ""};
    lines[1] = CPzLine{"付款", "1001", -1, 500, 0, "", ""};
    test::InUnitOfWork(Db(), [&] { InsertVoucherLines(head, lines, &Db()); });
    CCkPmRec pm;
    pm.KNO = "5101";
    pm.KNO0 = "101";
    pm.DW = "001";
    pm.F = 1;
    pm.MY = 500;
    pm.T = head.T;
    pm.TT = head.TT;
    pm.Cer = head.CER;
    pm.Opno = "102";
    ASSERT_EQ(test::InUnitOfWork(Db(), [&] { return SavePmEntries(0, {pm}, &Db()); }), 1);
    const std::string key = " Where TT='" + head.TT + "' And CER='" + head.CER + "'";

    CKwDoc* opened = app.ledgerType->OpenFormWithArg(100, 0, head.Key());
    ASSERT_NE(opened, nullptr);
    auto& doc = dynamic_cast<CKwzwpzDoc&>(*opened);
    ASSERT_EQ(dynamic_cast<CCkDoc*>(opened), nullptr);
    doc.SetCell(1, kSummary, "付现");
    EXPECT_FALSE(doc.SaveData(false));
    EXPECT_EQ(prompt.lastText(), "科目5101分项目、单位核算，只能在“复式账”的记账凭证中存盘\n\n不能存盘！");
    EXPECT_EQ(Rows("Select KNO,MRY,MY From P0" + key + " Order By RN"),
              (Strings{"5101|领料|500.0", "1001|付款|500.0"}));
    EXPECT_EQ(Rows("Select KNO0,DW,MY From PM" + key), Strings{"101|001|500.0"});
}

}  // namespace
