// A bookkeeper's day in the running program: 记账凭证 opened from the template list, a voucher typed
// key by key (one account typed, one chosen), saved and read back from the year file; a second one
// that does not balance; both reviewed with F11 by another operator; the voucher printed to PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>

#include "common/operator_rights.h"
#include "fixtures/voucher_window_program.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_doc.h"
#include "forms/kw_template_list.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/month_closing.h"
#include "ledger/zw_data_type.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_error.h"
#include "res/command_ids.h"
#include "res/ui_ids.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/print_selection.h"
#include "voucher_window_fixture.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/pz_list_dlg.h"
#include "vouchers/voucher_list_doc.h"

namespace {

using Strings = std::vector<std::string>;

class LedgerApp : public test::LedgerProgram {
  public:
    // Three accounts; the maker 102 and the reviewer 103 with their rights.
    void Seed(CDaoDatabase& db) override {
        const auto sql = [&](const std::string& text) { db.execute(text, platform::dbFailOnError); };
        for (const char* account : {"'1001','库存现金'", "'1002','银行存款'", "'2001','短期借款'"})
            sql(std::string("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) Values(") + account +
                ",1,'0','0','','0',0,0,'','','')");
        sql("Insert Into OPR(OPNO,NA,PSD) Values('103','复核员','')");
        test::GrantRights(db, {"102", "103"}, {"0114", "0116", "0117", "0118"});
    }
};

struct VoucherWindowFlow : test::VoucherWindowProgram<LedgerApp> {
    // File/New on 记账凭证 in the template list.
    CKwzwpzView& NewVoucher() {
        CKwTemplateList& list = *app.ledgerType->GetTemplateList();
        list.ClearSelection();
        const int row = list.FindRow(100, 0);
        EXPECT_GE(row, 0);
        EXPECT_EQ(list.GetItemText(row, 0), "记账凭证");
        list.SelectItem(row);
        app.ledgerType->NewDocument();
        QApplication::processEvents();
        CKwzwpzView* view = View();
        if (!view) throw std::runtime_error("no voucher window");
        return *view;
    }
    // One line from its summary cell: summary, account, amount on the debit or the credit side; the
    // caret ends on the next line's summary. An account "" is chosen in the chooser instead, opened by
    // the key given.
    void Line(const std::string& summary, const std::string& account, const std::string& debit,
              const std::string& credit, const std::string& chosen = {}, int chooserKey = Qt::Key_Return) {
        Type(summary);
        Key(Qt::Key_Tab);
        if (account.empty()) {
            test::answerModalWhenIdle<CZwSubtDlg>([chosen](CZwSubtDlg& chooser) {
                chooser.CodeList().ClearSelection();
                chooser.CodeList().SelectItems({chosen});
                chooser.OnCommand(res::kIdOk);
            });
            Key(chooserKey);  // Enter on an empty account cell, or F2
        } else {
            Type(account);
        }
        Key(Qt::Key_Return);  // to the name
        Key(Qt::Key_Return);  // to the debit
        Type(debit);
        Key(Qt::Key_Return);
        Type(credit);
        Key(Qt::Key_Return);  // a new line
    }
    void Close() {
        app.ExecuteCommand(res::kCmdFileClose);
        // As the event loop does it: the closed window goes first, then the document it showed.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(View(), nullptr);
    }
    void Become(const std::string& who) {
        Close();
        app.who = who;
        ASSERT_TRUE(app.LogOn(true));
    }
    std::string StatusMessage() {
        CFormChildFrm* frame = app.frame().findChild<CFormChildFrm*>();
        return frame ? frame->StatusBar()->currentMessage().toStdString() : std::string();
    }
    std::string HeadText(const char* field) {
        int line = 0, cell = 0;
        bool tail = false;
        if (!View()->Doc()->ParseNoteRef(field, line, cell, tail)) return "?";
        KwCellText text;
        View()->GetCellText(line, cell, tail ? "FOOT" : "HEAD", text, 0);
        return text.text;
    }
    // Where the caret is: the area, row and column, or the head or tail field's name.
    std::string Where() {
        const KwCellPos& at = View()->CurrentCell();
        if (at.area == "TEXT") return "TEXT " + std::to_string(at.row) + "," + std::to_string(at.column);
        const CKwzwpzDoc& doc = *View()->Doc();
        const auto& lines = at.area == "HEAD" ? doc.m_HeadNotes : doc.m_TailNotes;
        return at.area + " " + doc.Definition().notes.at(lines.at(at.row).notes.at(at.column)).sNote;
    }
    std::string PrintToPdf(const std::string& name) {
        CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
        ScopedPrinterSelection installed{printers};
        const std::string pdf = app.set->folder() + "/" + name;
        prompt.queuePath(pdf);
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdPrint));
        return vouchertest::PdfText(pdf);
    }

    CKwzwpzView& OpenStored(const std::string& key) {
        app.ledgerType->OpenFormWithArg(100, 0, key);
        QApplication::processEvents();
        return *View();
    }
};

TEST_F(VoucherWindowFlow, TypedSavedReviewedAndPrinted) {
    // A balanced voucher: the first account typed, the second chosen.
    CKwzwpzView& view = NewVoucher();
    CKwzwpzDoc& doc = *view.Doc();
    const std::string month = doc.m_Head.TT;
    ToFirstLine();
    EXPECT_EQ(view.CurrentCell().area, "TEXT");
    Line("提现", "1001", "100", "");
    Line("提现", "", "", "100", "2001");
    EXPECT_EQ(doc.Cell(0, pz_column::kAccountName), "库存现金");
    EXPECT_EQ(doc.Cell(1, pz_column::kAccount), "2001");
    EXPECT_EQ(doc.Cell(1, pz_column::kAccountName), "短期借款");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string first = doc.m_Head.CER;
    EXPECT_EQ(doc.InfoLines().back(), "存盘成功！");
    EXPECT_EQ(Column("Select Trim(KNO)||' '||F||' '||MY||' '||MRY From P0 Where TT='" + month +
                     "' And CER='" + first + "' Order By RN"),
              (Strings{"1001 1 100.0 提现", "2001 -1 100.0 提现"}));
    EXPECT_EQ(Column("Select OPP From CerDir Where CER='" + first + "'"), Strings{"102"});

    // The next voucher does not balance: it is kept, and the totals line shows the difference.
    Close();
    CKwzwpzView& next = NewVoucher();
    ToFirstLine();
    Line("借款", "1002", "50", "");
    Line("借款", "", "", "30", "2001", Qt::Key_F2);
    EXPECT_EQ(next.Doc()->Cell(1, pz_column::kAccount), "2001");
    double debit = 0, credit = 0;
    next.SumAmountColumns(debit, credit);
    EXPECT_EQ(next.TotalsText(pz_column::kSummary, debit, credit), "借-贷=20.00");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string second = next.Doc()->m_Head.CER;
    ASSERT_NE(second, first);
    // Stored, and told that it does not balance instead of that every line is right.
    EXPECT_EQ(next.Doc()->InfoLines(), (Strings{"文档存盘信息：", "借贷不平（借-贷=20.00），存盘后不能复核！",
                                                "有效记录：2行", "存盘成功！"}));

    // Another operator reviews both with F11: the unbalanced one is refused and stays unreviewed.
    Become("103");
    CKwzwpzView& reviewed = OpenStored(month + "_" + first);
    EXPECT_TRUE(reviewed.Doc()->IsReadOnlyState());
    Key(Qt::Key_F11);
    EXPECT_EQ(reviewed.Doc()->m_strReviewer, "复核员(103)");
    EXPECT_EQ(Column("Select OPN From CerDir Where CER='" + first + "'"), Strings{"103"});

    // The reviewed voucher on paper, with its number and the reviewer in the tail.
    const std::string printed = PrintToPdf("voucher.pdf");
    for (const std::string& text : {std::string("记账凭证"), "第" + first + "号", std::string("库存现金"),
                                    std::string("100.00"), std::string("复核员(103)")})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;

    // Typing into the reviewed voucher changes nothing and says why; a new voucher can still be
    // started from its window.
    Key(Qt::Key_Down);
    Type("9");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(StatusMessage(), "此凭证已复核，只能查看，不能修改。");
    EXPECT_EQ(reviewed.Doc()->Cell(0, pz_column::kAccount), "1001");
    EXPECT_TRUE(app.QueryCommand(res::kCmdFileNew).IsEnabled());

    Close();
    OpenStored(month + "_" + second);
    Key(Qt::Key_F11);
    EXPECT_EQ(prompt.lastText(), "凭证：" + month + "_" + second + "\n\t借贷不平，不能复核！");
    EXPECT_EQ(Column("Select Coalesce(OPN,'') From CerDir Where CER='" + second + "'"), Strings{""});
    EXPECT_EQ(Column("Select Count(*) From P0 Where CER='" + second + "' And MK='4'"), Strings{"0"});
}

TEST_F(VoucherWindowFlow, TheHeadDatesNumbersAndCountsTheVoucher) {
    for (const char* cls : {"'A','现金凭证'", "'B','银行凭证'"})
        Db().execute(std::string("Insert Into CerCls(CNO,NA) Values(") + cls + ")", platform::dbFailOnError);
    CKwzwpzView& view = NewVoucher();
    CKwzwpzDoc& doc = *view.Doc();
    const FormDevice screen = view.ScreenDevice();
    ASSERT_GT(view.Geometry().GetCellCount(0, "HEAD"), 0);

    // The caret starts on the number, proposed in the field's full width: the first key typed
    // replaces it.
    EXPECT_EQ(Where(), "HEAD 凭证号");
    EXPECT_EQ(HeadText("凭证号").size(), 4u);
    Type("B1");
    EXPECT_EQ(HeadText("凭证号"), "B1");
    struct Step {
        int key;
        const char* where;
        const char* typed;  // typed over the field's text when not null
    };
    const Step steps[] = {
        {Qt::Key_Tab, "HEAD 附件数", "3"},      {Qt::Key_Backtab, "HEAD 凭证号", nullptr},
        {Qt::Key_Backtab, "HEAD 制证日", "15"}, {Qt::Key_Backtab, "HEAD 制证月", "3"},
        {Qt::Key_Up, "HEAD 制证月", nullptr},  // nothing above the head
        {Qt::Key_Down, "TEXT 0,1", nullptr},    {Qt::Key_Up, "HEAD 制证月", nullptr},
        {Qt::Key_Down, "TEXT 0,1", nullptr},    {Qt::Key_Backtab, "TEXT 0,0", nullptr},
    };
    for (const Step& step : steps) {
        Key(step.key);
        ASSERT_EQ(Where(), step.where) << "after key " << std::hex << step.key;
        if (step.typed) Type(step.typed);  // over the field's selected text
    }
    // A click in a head field's box selects it, and Down brings the caret back to the body.
    int line = 0, cell = 0;
    bool tail = false;
    ASSERT_TRUE(doc.ParseNoteRef("制证年", line, cell, tail));
    Click(view.GetCellRect(line, cell, "HEAD", screen));
    EXPECT_EQ(Where(), "HEAD 制证年");
    // At the start of the field the caret stands in the gap before the first character, not over it.
    Key(Qt::Key_Home);
    static_cast<CKwFormView&>(view).PlaceCaret();
    EXPECT_LT(view.CaretRect().right(), view.CaretX(0) - view.horizontalScrollBar()->value());
    Key(Qt::Key_Down);
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Backtab);
    ASSERT_EQ(Where(), "TEXT 0,0");

    Line("收款", "1002", "80", "");
    Line("收款", "2001", "", "80");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(doc.InfoLines().back(), "存盘成功！");
    const std::string year = doc.m_Head.T.substr(0, 4);
    EXPECT_EQ(Column("Select T||' '||TT||' '||CER||' '||PN From CerDir"), Strings{year + "0315 03 B001 3"});
    EXPECT_EQ(Column("Select Distinct TT||' '||CER From P0 Where CER<>''"), Strings{"03 B001"});

    // On paper: the date, the number with its leading and trailing words, the attachments.
    std::string printed = PrintToPdf("head.pdf");
    printed.erase(
        std::unique(printed.begin(), printed.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        printed.end());
    for (const std::string& text :
         {year + " 年 3 月 15 日", std::string("第B001号"), std::string("附件： 3")})
        EXPECT_NE(printed.find(text), std::string::npos) << text << "\n" << printed;
}

// January typed, reviewed and closed: the next new voucher proposes the first day of February, not the
// closed month's last day that the voucher before left behind, and its save is taken.
TEST_F(VoucherWindowFlow, ANewVoucherAfterTheClosingProposesTheOpenMonth) {
    NewVoucher();
    Key(Qt::Key_Backtab);
    Key(Qt::Key_Backtab);
    ASSERT_EQ(Where(), "HEAD 制证月");
    Type("1");
    Key(Qt::Key_Tab);
    Type("31");
    ToFirstLine();
    ASSERT_EQ(Where(), "TEXT 0,0");
    Line("提现", "1001", "100", "");
    Line("提现", "2001", "", "100");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string january = View()->Doc()->m_Head.TT + "_" + View()->Doc()->m_Head.CER;
    ASSERT_EQ(january.substr(0, 2), "01");
    Become("103");
    OpenStored(january);
    Key(Qt::Key_F11);
    prompt.queueAnswer(platform::Answer::Yes);
    ASSERT_EQ(CloseNextMonth(&Db()), CloseOutcome::Closed);

    Become("102");
    CKwzwpzView& next = NewVoucher();
    EXPECT_EQ(HeadText("制证月"), "02");
    EXPECT_EQ(HeadText("制证日"), "01");
    ToFirstLine();
    Line("提现", "1001", "50", "");
    Line("提现", "2001", "", "50");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    EXPECT_EQ(next.Doc()->InfoLines().back(), "存盘成功！");
    const std::string year = next.Doc()->m_Head.T.substr(0, 4);
    EXPECT_EQ(Column("Select T||' '||TT From CerDir Order By TT"),
              (Strings{year + "0131 01", year + "0201 02"}));
}

// A click on a line's cell that is not being edited selects what it holds, so the amount typed replaces
// the one shown; a click inside the cell being edited places the caret instead.
TEST_F(VoucherWindowFlow, AClickOnAnAmountSelectsItToBeTypedOver) {
    CKwzwpzView& view = NewVoucher();
    ToFirstLine();
    Line("提现", "1001", "100", "");
    ASSERT_EQ(Where(), "TEXT 1,0");
    const int debit = view.Doc()->FindDisplayColumn(pz_column::kDebit);
    const KwRect box = view.GetCellRect(0, debit, "TEXT", view.ScreenDevice());
    Click(box);
    ASSERT_EQ(Where(), "TEXT 0," + std::to_string(debit));
    Type("250");
    EXPECT_EQ(view.Doc()->Cell(0, pz_column::kDebit), "250");
    Click(box);
    Type("0");
    EXPECT_EQ(view.Doc()->Cell(0, pz_column::kDebit), "2500");
}

// A stored voucher opens with the caret on its first line's summary. A click on that cell selects
// what it holds, as a click on any other cell does, so what is typed replaces it; a second click
// inside it places the caret, and the keys still edit inside the cell and move between cells.
TEST_F(VoucherWindowFlow, AClickOnTheCellAVoucherOpensOnReplacesIt) {
    NewVoucher();
    ToFirstLine();
    Line("提现", "1001", "100", "");
    Line("提现", "2001", "", "100");
    ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
    const std::string key = View()->Doc()->m_Head.TT + "_" + View()->Doc()->m_Head.CER;
    Close();

    CKwzwpzView& view = OpenStored(key);
    CKwzwpzDoc& doc = *view.Doc();
    ASSERT_EQ(Where(), "TEXT 0,0");
    const auto box = [&](int row, int column) {
        return view.GetCellRect(row, column, "TEXT", view.ScreenDevice());
    };
    Click(box(0, 0));
    Type("取现");
    EXPECT_EQ(doc.Cell(0, pz_column::kSummary), "取现");
    Click(box(0, 0));
    Type("款");
    EXPECT_EQ(doc.Cell(0, pz_column::kSummary), "取现款");
    Key(Qt::Key_Home);
    test::sendKey(View(), Qt::Key_Right, Qt::ShiftModifier);
    Type("备");
    EXPECT_EQ(doc.Cell(0, pz_column::kSummary), "备现款");

    // A cell reached by a key and then clicked is typed over too; so is another cell clicked.
    Key(Qt::Key_Down);
    ASSERT_EQ(Where(), "TEXT 1,0");
    Click(box(1, 0));
    Type("还款");
    EXPECT_EQ(doc.Cell(1, pz_column::kSummary), "还款");
    Click(box(0, 0));
    Type("付款");
    EXPECT_EQ(doc.Cell(0, pz_column::kSummary), "付款");
    Key(Qt::Key_Tab);
    ASSERT_EQ(Where(), "TEXT 0," + std::to_string(doc.FindDisplayColumn(pz_column::kAccount)));
    Type("1002");
    EXPECT_EQ(doc.Cell(0, pz_column::kAccount), "1002");
}

// In a new year no month is closed: the first new voucher proposes a date in January, the books' open
// month, whatever month the calendar shows; the voucher list opened afterwards proposes January too.
TEST_F(VoucherWindowFlow, AFreshYearProposesItsOpenMonth) {
    CKwzwpzView& view = NewVoucher();
    EXPECT_EQ(HeadText("制证月"), "01");
    EXPECT_EQ(view.Doc()->m_Head.TT, "01");
    EXPECT_EQ(view.Doc()->m_Head.T.substr(4, 2), "01");
    Close();
    std::string listed = "?";
    test::answerModalWhenIdle<CZwPzListDlg>([&](CZwPzListDlg& list) {
        listed = list.control<QComboBox>(res::kIdcVoucherMonth)->currentText().toStdString();
        list.reject();
    });
    CKwTemplateList& templates = *app.ledgerType->GetTemplateList();
    templates.ClearSelection();
    templates.SelectItem(templates.FindRow(100, 0));
    app.ledgerType->OpenDocument();
    EXPECT_EQ(listed, "01");
}

// Tab, Shift+Tab and Enter select what the line's cell they reach holds, so what is typed replaces
// it, a summary as an amount; a click inside the cell being edited still only places the caret.
TEST_F(VoucherWindowFlow, TypingOverALinesCellReplacesIt) {
    CKwzwpzView& view = NewVoucher();
    CKwzwpzDoc& doc = *view.Doc();
    ToFirstLine();
    Line("购进", "1001", "100", "");
    Line("购进", "2001", "", "100");
    const int credit = doc.FindDisplayColumn(pz_column::kCredit);
    ASSERT_EQ(credit, doc.GetDisplayCount() - 1) << "Enter from the credit goes to the next line";
    Key(Qt::Key_Up);
    Key(Qt::Key_Tab);
    Key(Qt::Key_Backtab);
    ASSERT_EQ(Where(), "TEXT 1,0");
    Type("购进钢材");
    EXPECT_EQ(doc.Cell(1, pz_column::kSummary), "购进钢材");
    for (int column = 0; column < credit; ++column)
        Key(Qt::Key_Tab);
    ASSERT_EQ(Where(), "TEXT 1," + std::to_string(credit));
    Type("80");
    EXPECT_EQ(doc.Cell(1, pz_column::kCredit), "80");
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    ASSERT_EQ(Where(), "TEXT 1,0");
    Type("付款");
    EXPECT_EQ(doc.Cell(1, pz_column::kSummary), "付款");
    Click(view.GetCellRect(1, 0, "TEXT", view.ScreenDevice()));
    Type("给甲");
    EXPECT_EQ(doc.Cell(1, pz_column::kSummary), "付款给甲");
}

// Shift+Tab arrives with Shift held; it moves without selecting the field or cell it leaves, so one
// Delete empties only the field it came to, and digits typed there are taken.
TEST_F(VoucherWindowFlow, ShiftTabLeavesNothingSelectedBehind) {
    CKwzwpzView& view = NewVoucher();
    struct Case {
        int tabs;  // Tab (or Shift+Tab when negative) presses to the field it starts from
        const char* left;
        const char* filled;  // typed there first, the field being empty
        const char* reached;
        const char* typed;
    };
    const Case cases[] = {
        {0, "凭证号", "", "制证日", "9"},
        {2, "附件数", "3", "凭证号", "7"},
        {-1, "制证日", "", "制证月", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        for (int i = 0; i < std::abs(c.tabs); ++i)
            Key(c.tabs > 0 ? Qt::Key_Tab : Qt::Key_Backtab);
        ASSERT_EQ(Where(), std::string("HEAD ") + c.left);
        Type(c.filled);
        const std::string kept = HeadText(c.left);
        ASSERT_FALSE(kept.empty());
        test::sendKey(View(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(Where(), std::string("HEAD ") + c.reached);
        EXPECT_FALSE(view.HasCellSelection());
        Key(Qt::Key_Delete);
        EXPECT_EQ(HeadText(c.left), kept);
        EXPECT_EQ(HeadText(c.reached), "");
        Type(c.typed);
        EXPECT_EQ(HeadText(c.reached), c.typed);
    }

    // In the lines as in the head: back from the account to the summary, Delete empties the summary
    // reached, and only it.
    ToFirstLine();
    Type("提现");
    Key(Qt::Key_Tab);
    Type("1001");
    Key(Qt::Key_Backtab);
    EXPECT_FALSE(view.HasCellSelection());
    Key(Qt::Key_Delete);
    EXPECT_EQ(view.Doc()->Cell(0, pz_column::kSummary), "");
    EXPECT_EQ(view.Doc()->Cell(0, pz_column::kAccount), "1001");
}

TEST_F(VoucherWindowFlow, ASaveThatFailsKeepsTheWindowAndWhatWasTyped) {
    std::unique_ptr<platform::Database> other;
    struct Fault {
        const char* name;
        std::function<void()> make, mend;
        std::string shown;
    };
    const Fault faults[] = {
        {"another program holds the write lock",
         [&] {
             other = std::make_unique<platform::Database>(Db().name());
             other->beginTrans();
             app.GetYearDatabase()->setBusyTimeout(0);  // the wait has run out at once
         },
         [&] {
             other.reset();
             app.GetYearDatabase()->setBusyTimeout(5000);
         },
         platform::kDataFileBusy},
        {"the engine refuses a line",
         [&] {
             Db().execute(
                 "Create Trigger refuse Before Insert On P0 Begin Select Raise(Abort,'磁盘已满'); End",
                 platform::dbFailOnError);
         },
         [&] { Db().execute("Drop Trigger refuse", platform::dbFailOnError); },
         "本次修改未能保存，已撤销：磁盘已满"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        CKwzwpzView& view = NewVoucher();
        CKwzwpzDoc& doc = *view.Doc();
        ToFirstLine();
        Line("提现", "1001", "100", "");
        Line("提现", "2001", "", "100");
        const Strings stored = Column("Select TT||CER From CerDir Order By TT,CER");

        fault.make();
        EXPECT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        EXPECT_EQ(prompt.lastText(), fault.shown);
        EXPECT_EQ(doc.InfoLines().back(), "存盘失败！");
        // Closing asks to save; the save fails again and the window stays with the typed lines.
        prompt.queueAnswer(platform::Answer::Yes);
        app.ExecuteCommand(res::kCmdFileClose);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(View(), &view);
        EXPECT_EQ(prompt.lastText(), fault.shown);
        EXPECT_EQ(doc.Cell(1, pz_column::kAccount), "2001");
        EXPECT_EQ(doc.Cell(1, pz_column::kCredit), "100");
        EXPECT_EQ(Column("Select TT||CER From CerDir Order By TT,CER"), stored);

        fault.mend();
        ASSERT_TRUE(app.ExecuteCommand(res::kCmdFileSave));
        EXPECT_EQ(doc.InfoLines().back(), "存盘成功！");
        EXPECT_EQ(Column("Select Count(*) From P0 Where TT='" + doc.m_Head.TT + "' And CER='" +
                         doc.m_Head.CER + "'"),
                  Strings{"2"});
        Close();
    }
}

}  // namespace
