// The voucher entry view: editable cells, amounts that follow each other, the quantity columns,
// review by F11, appended lines and the exchange gain and loss carry-over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "common/program_step.h"
#include "core/color_ref.h"
#include "core/fixed_text.h"
#include "fixtures/stored_voucher.h"
#include "forms/acc_calc.h"
#include "res/command_ids.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/print_selection.h"
#include "voucher_window_fixture.h"
#include "vouchers/exchange_carry.h"
#include "vouchers/make_voucher.h"
#include "vouchers/template_use.h"

namespace vouchertest {
namespace {

using namespace pz_column;

// Type does what the grid does on an edit: the text goes into the document first, then the view is
// told, since OnCellChanged works on the row as it now stands. Position turns a column code into
// its present place, which moves when columns come or go, so it is asked afresh at each use.
struct VoucherViewTest : VoucherWindowTest {
    void Type(int row, int code, const std::string& text) {
        doc->SetCell(row, code, text);
        view->OnCellChanged(text, row, Position(code), "TEXT");
    }
};

TEST_F(VoucherViewTest, AmountsFollowTheTypedCell) {
    LogOn("102");
    Open({}, 1);
    View();
    // Each case fills a row directly in the document, types one cell through the view and compares
    // all four cells that depend on each other. An empty string means that the cell must be empty,
    // not 0.
    struct Case {
        std::initializer_list<std::pair<int, std::string>> before;
        int typed;
        const char* text;
        const char *quantity, *rate, *debit, *credit;
    } cases[] = {
        {{{kCredit, "30"}}, kDebit, "10", "", "", "10", ""},                       // debit clears credit
        {{{kDebit, "30"}}, kCredit, "10", "", "", "", "10"},                       // and the reverse
        {{{kRate, "2.5"}}, kQuantity, "4", "4", "2.5", "10", ""},                  // quantity: debit
        {{{kRate, "2.5"}, {kCredit, "1"}}, kQuantity, "4", "4", "2.5", "", "10"},  // or the credit
        {{{kQuantity, "4"}, {kCredit, "1"}}, kCredit, "2", "4", "0.5", "", "2"},   // rate from the credit
        {{{kQuantity, "3"}}, kRate, "-2", "3", "2", "6", ""},                      // negative rate
        {{{kQuantity, "-3"}}, kDebit, "9", "-3", "", "9", ""},                     // negative rate: 0
        {{{kQuantity, "3"}}, kRate, "1.1234567", "3", "1.1234567", "3.37", ""},    // rate kept as typed
    };
    // Rows and their marks are cleared together, as both are kept per row; otherwise a value left
    // by one case would change the next. Examples: 4 x 2.5 = 10, 2 / 4 = 0.5, and 3 x 1.1234567 =
    // 3.3703701, shown as 3.37 while the rate keeps all its digits.
    for (const Case& c : cases) {
        doc->m_Rows.clear();
        doc->m_RowMarks.clear();
        Row(0, c.before);
        Type(0, c.typed, c.text);
        EXPECT_EQ(doc->Cell(0, kQuantity), c.quantity) << c.text;
        EXPECT_EQ(doc->Cell(0, kRate), c.rate) << c.text;
        EXPECT_EQ(doc->Cell(0, kDebit), c.debit) << c.text;
        EXPECT_EQ(doc->Cell(0, kCredit), c.credit) << c.text;
    }
}

TEST_F(VoucherViewTest, TypingAQuantityAccountBringsItsColumnsAndTheAmountFollows) {
    LogOn("102");
    Open();
    View();
    // The keys below go through real widget events, so the view is given a size, shown and its
    // pending events are processed before the caret is placed.
    view->resize(900, 600);
    view->show();
    QApplication::processEvents();
    view->MoveToCell(0, Position(kAccount), 0, "TEXT");
    test::typeText(view.get(), "1403");
    test::pressKey(view.get(), Qt::Key_Return);  // leaves the account: the columns come
    // An ASSERT, because the rest of the test types into the quantity columns and would put its
    // figures into other cells without them.
    ASSERT_GE(Position(kQuantity), 0);
    // New columns appear as the account is left, yet the caret must still reach the account name,
    // the next cell, and not be carried off by the shift.
    EXPECT_EQ(view->CurrentCell().column, Position(kAccountName));
    test::pressKey(view.get(), Qt::Key_Return);
    test::typeText(view.get(), "4");
    test::pressKey(view.get(), Qt::Key_Return);
    test::typeText(view.get(), "2.5");
    test::pressKey(view.get(), Qt::Key_Return);
    // Return leads from the name through quantity and rate to the debit, which already holds 4 x
    // 2.5 = 10 without having been typed.
    EXPECT_EQ(view->CurrentCell().column, Position(kDebit));
    EXPECT_EQ(doc->Cell(0, kDebit), "10");
    // The row also keeps a hidden cell that says 1 for a quantity account.
    EXPECT_EQ(doc->Hidden(0, CKwzwpzDoc::kHiddenFz), "1");
}

TEST_F(VoucherViewTest, AnAccountOfAnotherModuleIsNotEnteredHere) {
    LogOn("102");
    // Changed before Open, so the window meets the account with this value from the start.
    Sql("Update SUBT Set OP='2' Where KNO='5101'");
    Open();
    View();
    Type(0, kAccount, "5101");
    EXPECT_EQ(doc->Cell(0, kAccount), "");        // refused without a message
    // Row writes into the document without telling the view, so the account check that emptied the
    // typed cell does not run and the code stays.
    Row(1, {{kAccount, "5101"}, {kDebit, "5"}});  // as a ready-made line brings it
    Row(2, {{kAccount, "5101"}});
    // Row 1 has an amount, so its account and debit are locked while the summary can still be
    // worded. Row 2 has the account but no amount: its account can be replaced, but no debit can
    // be entered under it.
    struct Case {
        int row, code;
        bool editable;
    } cases[] = {{1, kSummary, true}, {1, kAccount, false}, {1, kDebit, false},
                 {2, kAccount, true}, {2, kDebit, false},   {1, kAccountName, false}};
    for (const Case& c : cases)
        EXPECT_EQ(view->CanEditCell(c.row, Position(c.code), "TEXT"), c.editable) << c.row << " " << c.code;
}

TEST_F(VoucherViewTest, TypedAccountsNameMarkAndSwitchTheColumns) {
    LogOn("102");
    Open();
    View();
    Type(0, kAccount, "1002");  // not lowest level: marked blue
    // A row's marks form one text with a character for each column position; 1 at the account's
    // place makes its cell blue, 0 takes the mark away.
    EXPECT_EQ(doc->m_RowMarks[0][Position(kAccount)], '1');
    EXPECT_EQ(view->GetCellColor(0, Position(kAccount), "TEXT"), static_cast<std::int32_t>(Rgb(0, 0, 255)));
    Type(0, kAccount, "1403");
    EXPECT_EQ(doc->m_RowMarks[0][Position(kAccount)], '0');
    EXPECT_EQ(doc->Cell(0, kAccountName), "科目");
    // Typing alone brings no columns. They change in OnLeaveCell, when the code is finished, so
    // the cell being edited does not move under the caret.
    EXPECT_EQ(Position(kQuantity), -1);
    view->OnLeaveCell(0, Position(kAccount), "TEXT");
    EXPECT_GE(Position(kQuantity), 0);  // the quantity account brings its columns
    EXPECT_EQ(doc->Cell(0, kAccount), "1403");
    // With 1001 in place of 1403 no row has a quantity account any more, and the columns go again
    // on leaving the cell.
    Type(0, kAccount, "1001");
    view->OnLeaveCell(0, Position(kAccount), "TEXT");
    EXPECT_EQ(Position(kQuantity), -1);
}

TEST_F(VoucherViewTest, F11ReviewsOrCancelsByTheVouchersState) {
    Voucher("03", "0001", "102");
    // The voucher was made by 102 throughout. F11 reviews for someone other than the maker,
    // cancels for the one who reviewed, and does nothing in the remaining cases.
    struct Case {
        const char* op;
        const char* reviewer;  // before
        const char* after;
    } cases[] = {
        {"102", "", ""},        // one's own voucher: not read-only, nothing happens
        {"103", "", "103"},     // another maker's: reviewed
        {"103", "103", ""},     // reviewed by the operator: cancelled
        {"102", "103", "103"},  // reviewed by another: nothing
    };
    LogOn("102");
    for (const Case& c : cases) {
        // Puts the reviewer and the mark into the tables directly, 4 with a reviewer and 0
        // without, in the head and in the lines alike, so that a case does not depend on what the
        // one before it left behind.
        Sql(std::string("Update CerDir Set OPN='") + c.reviewer + "',MK='" + (*c.reviewer ? "4" : "0") + "'");
        Sql(std::string("Update P0 Set MK='") + (*c.reviewer ? "4" : "0") + "'");
        Become(c.op);
        // Opened again after the change of tables and operator, since a window opened earlier
        // would still hold the old state.
        Open("03_0001");
        View();
        view->OnCommand(res::kCmdReviewKey);
        EXPECT_EQ(doc->m_Head.OPN, c.after) << c.op << " " << c.reviewer;
        // The stored head is compared as well as the document's, so a review that changed the
        // screen alone would be noticed. Trim removes blanks stored around the number.
        EXPECT_EQ(Column("Select Trim(OPN) From CerDir"), (Strings{c.after})) << c.op << " " << c.reviewer;
    }
}

TEST_F(VoucherViewTest, NumberingFromTheClassTyped) {
    LogOn("102");
    Classes({"记"});
    // 记01 and 记03 leave a gap at 02, which tells the two ways of numbering apart: false takes the
    // first free number, 记02, and true the one after the highest, 记04.
    ASSERT_TRUE(Voucher("03", "记01"));
    ASSERT_TRUE(Voucher("03", "记03"));
    Open();
    View();
    doc->m_Head.T = "20060310";
    doc->m_Head.CER = "记";
    // The head is shown again after each change made in the document, so that the number field on
    // the window agrees with it before a number is asked for.
    doc->ShowHead();
    view->MakeVoucherNumber(false);
    EXPECT_EQ(doc->m_Head.CER, "记02");
    // The field holds 记02 from the call before, and the class 记 must be found in it again.
    view->MakeVoucherNumber(true);
    EXPECT_EQ(doc->m_Head.CER, "记04");
    doc->m_Head.CER = "";
    doc->ShowHead();
    view->MakeVoucherNumber(false);
    EXPECT_EQ(prompt.lastText(), "未录入有效分类号！\n无法产生凭证号！");
}

TEST_F(VoucherViewTest, AppendedLinesStandBeforeTheCurrentRow) {
    LogOn("102");
    Open();
    View();
    // Rows 0 and 1 come into being empty above the existing line, and they stay empty.
    Row(2, {{kSummary, "原有"}});
    KwCellPos at;
    at.row = 2;
    view->SetCurrentCell(at);
    at.column = Position(kDebit);
    view->SetCurrentCell(at);
    // The second line has direction 0 and a summary containing |. Neither may cost the whole line:
    // the amount goes to the debit, and just the summary is dropped.
    view->AppendEntryLines({Line("1001", 1, 10, "甲"), Line("2001", 0, 7, "乙|丙")});
    EXPECT_EQ(doc->Cell(2, kSummary), "甲");
    EXPECT_EQ(doc->Cell(2, kDebit), "10");
    EXPECT_EQ(doc->Cell(3, kDebit), "7");   // a line without direction keeps its amount
    EXPECT_EQ(doc->Cell(3, kSummary), "");  // a value its column refuses is left out
    EXPECT_EQ(doc->Cell(4, kSummary), "原有");
    EXPECT_EQ(doc->m_Rows.size(), 5u);                             // no empty rows beside them
    EXPECT_EQ(view->CurrentCell(), (KwCellPos{0, 2, 0, "TEXT"}));  // the first new line, first column
    // With nothing to append the view gives a message.
    view->AppendEntryLines({});
    EXPECT_EQ(prompt.lastText(), "没有有效的凭证分录行！");
}

TEST_F(VoucherViewTest, CommandsByCaretStateAndRights) {
    LogOn("102");
    Open();
    View();  // a new voucher: the caret starts on the number field
    // The two flags are the expected state with the caret on the number field and then in the
    // lines. Numbering belongs to the first place, look-up and exchange carry-over to the second,
    // while the list of accounts is open in both.
    struct Case {
        int id;
        bool onNumber, inBody;
    } cases[] = {
        {res::kCmdFirstFreeNumber, true, false}, {res::kCmdNextNumber, true, false},
        {res::kCmdExchangeCarry, false, true},   {res::kCmdLookUp, false, true},
        {res::kCmdBack, false, false},           {res::kCmdReviewVouchers, false, false},
        {res::kCmdCancelReview, false, false},   {res::kCmdAccounts, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(view->IsCommandEnabled(c.id), c.onNumber) << c.id << " on the number";
    // A default position moves the caret off the number field into the lines; nothing else changes
    // between the two loops.
    view->SetCurrentCell(KwCellPos{});
    for (const Case& c : cases)
        EXPECT_EQ(view->IsCommandEnabled(c.id), c.inBody) << c.id << " in the body";
}

TEST_F(VoucherViewTest, ContextMenuAndSaveAsFollowTheVoucher) {
    LogOn("102");
    Open();
    View();
    view->OnInitialUpdate();
    view->PrepareContextMenu();
    Strings texts;
    std::vector<bool> enabled;
    // The voucher's items stand between the framework's page items and "剪切".
    const QList<QAction*> actions = view->ContextMenu()->actions();
    // Skips the three page items and stops after 19 texts, so items behind 剪切 do not matter.
    // Separators count as entries with empty text, and the index of a text in the list is also its
    // index in enabled.
    for (qsizetype i = 3; i < actions.size() && texts.size() < 19; ++i) {
        texts.push_back(actions[i]->text().toStdString());
        enabled.push_back(actions[i]->isEnabled());
    }
    const Strings expected = {"查找连续可用凭证号(&Y)\tF2",
                              "查找最大凭证号(&M)\tCtrl+F2",
                              "会计科目...(&S)\tF2",
                              "分录模板...",
                              "凭证生成器...",
                              "查分类账",
                              "",
                              "上一张凭证\tCtrl+PaUp",
                              "下一张凭证\tCtrl+PaDn",
                              "",
                              "复核登账\tF11",
                              "取消复核\tF11",
                              "",
                              "结转汇兑损益",
                              "",
                              "打印多张凭证",
                              "套打多张凭证",
                              "",
                              "剪切(&T)\tCtrl+X"};
    EXPECT_EQ(texts, expected);
    // On the number field of a new voucher: numbering yes, carry-over and browsing no.
    EXPECT_TRUE(enabled[0]);
    // Index 13 is 结转汇兑损益, 15 is 打印多张凭证 and 4 is 凭证生成器. Adding an item to the menu moves these
    // numbers along with the expected list.
    EXPECT_FALSE(enabled[13]);
    EXPECT_FALSE(enabled[15]);
    EXPECT_FALSE(enabled[4]);  // the generator appends to the body only

    // Makes a new CommandState for each question, so an earlier answer cannot linger, and also
    // checks that the view handles the command at all.
    const auto saveAs = [&] {
        CommandState state(res::kCmdFileSaveAs);
        EXPECT_TRUE(view->OnUpdateCommand(state));
        return state.IsEnabled();
    };
    EXPECT_TRUE(saveAs());
    doc->m_Head.LY = "1";  // made by a generator
    EXPECT_FALSE(saveAs());
    // Set back so that the last refusal comes from the other maker alone.
    doc->m_Head.LY = "0";
    doc->m_Head.OPP = "103";  // another maker's: read-only
    EXPECT_FALSE(saveAs());
}

TEST_F(VoucherViewTest, PrintingTheBrowsedVouchersPrintsEachOnceFromTheCurrentOne) {
    LogOn("102");
    Voucher("01", "0001");
    Voucher("01", "0002", "102", {Line("1001", 1, 7), Line("2001", -1, 7)});
    Open("01_0002");
    doc->m_nBrowse = 1;
    // The keys are joined without a separator, seven characters each: 01_0001, then 01_0002. Index
    // 1 is therefore the second, the voucher that is open; the three browse fields have to agree
    // with it.
    doc->m_strBrowseKeys = "01_000101_0002";
    doc->m_nBrowseIndex = 1;
    View();
    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    // Declared after printers and so destroyed before it: the selection is withdrawn while the
    // object it refers to still exists.
    ScopedPrinterSelection installed{printers};
    const std::string first = set.folder() + "/first.pdf", second = set.folder() + "/second.pdf";
    // Printing asks for a file once per voucher, so two answers are queued in the order of
    // printing: 0002 first, as it is the current one, then on past the end of the list to 0001.
    prompt.queuePath(first);
    prompt.queuePath(second);
    ASSERT_TRUE(view->IsCommandEnabled(res::kCmdPrintBrowsed));
    ASSERT_TRUE(view->OnCommand(res::kCmdPrintBrowsed));
    const std::string a = PdfText(first), b = PdfText(second);
    EXPECT_NE(a.find("第0002号"), std::string::npos) << a;
    EXPECT_NE(a.find("7.00"), std::string::npos) << a;
    EXPECT_NE(b.find("第0001号"), std::string::npos) << b;
    EXPECT_EQ(doc->m_Head.CER, "0002");  // round again to the voucher it started on
}

TEST_F(VoucherViewTest, TotalsLineAndPrintedNumber) {
    LogOn("102");
    Open();
    View();
    // The difference is 100.5 - 100.4995 = 0.0005, below the 0.001 that still counts as balanced,
    // so the summary column shows nothing.
    Row(0, {{kAccount, "1001"}, {kDebit, "100.5"}});
    Row(1, {{kAccount, "2001"}, {kCredit, "100.4995"}});
    double debit = 0, credit = 0;
    view->SumAmountColumns(debit, credit);
    EXPECT_EQ(view->TotalsText(kSummary, debit, credit), "");  // within 0.001
    // TotalsText chooses by column: the difference for the summary, a caption for the account, and
    // for the credit its own total with thousands separated. The sums are passed in, so any pair
    // can be tried without rows.
    EXPECT_EQ(view->TotalsText(kSummary, 10, 4), "借-贷=6.00");
    EXPECT_EQ(view->TotalsText(kAccount, 10, 4), "合      计");
    EXPECT_EQ(view->TotalsText(kCredit, 1234, 1234.5), "1,234.50");
    // The page count is added to the number only when there is more than one page.
    EXPECT_EQ(CKwzwpzView::PrintedNumber("0012", 1, 1), "第0012号");
    EXPECT_EQ(CKwzwpzView::PrintedNumber("0012", 2, 3), "第0012(2/3)号");
    view->resize(800, 500);
    // Grabbing the widget makes it paint, which runs the drawing code without a visible window.
    EXPECT_FALSE(view->grab().isNull());  // the totals line paints
}

TEST_F(VoucherViewTest, WithoutANameColumnTheAccountCellShowsTheNameAndEditsTheCode) {
    LogOn("102");
    Open();
    CFormDef& def = doc->Definition();
    def.columns.at(def.FindColumn(kAccountName)).nType = kAccountName;  // the user hid it
    // The changed definition is stored and the window opened a second time, because the columns
    // are laid out when it opens.
    def.StoreDefinition();
    Open();
    ASSERT_LT(Position(kAccountName), 0);
    View();
    Row(0, {{kAccount, "1002-01"}, {kDebit, "5"}});
    // Row fills the document without telling the view, so the change is reported here by hand and
    // the view can look up the name although no column shows it.
    view->OnCellChanged("1002-01", 0, Position(kAccount), "TEXT");
    KwCellText cell;
    // The text asked for in this way is the code, the value to be edited; the printed page further
    // down shows the names instead.
    ASSERT_TRUE(view->GetCellText(0, Position(kAccount), "TEXT", cell, 1));
    EXPECT_EQ(cell.text, "1002-01");

    CPrinterSelection printers{std::make_unique<QtPrinterDriver>(false)};
    ScopedPrinterSelection installed{printers};
    const std::string pdf = set.folder() + "/named.pdf";
    prompt.queuePath(pdf);
    ASSERT_TRUE(view->OnCommand(res::kCmdPrint));
    const std::string printed = PdfText(pdf);
    // The names of 1002 and 1002-01 are joined by a slash, and the code must not appear on the
    // page.
    EXPECT_NE(printed.find("科目/科目"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("1002-01"), std::string::npos) << printed;
}

using ExchangeCarryTest = WithCurrencyAccounts<VoucherTest>;
using ExchangeCarryWindowTest = WithCurrencyAccounts<VoucherViewTest>;

TEST_F(ExchangeCarryTest, GainsAndLossesMeetOnTheCurrencysAccount) {
    Balance("1101", "01", 70, 10);         // 10 x 8 - 70 = +10
    Balance("1102", "02", 44, 5);          // 5 x 8 - 44 = -4
    Balance("1102", "03", 100, 100, "0");  // unreviewed: left out
    std::vector<CPzLine> lines;
    // The gain of 10 and the loss of 4 leave 6 for the counter line on 5501, which stands behind
    // the gain and before the loss. Both sides then meet: 10 = 6 + 4. The entries date from months
    // 01 and 02, so the carry-over for 03 counts earlier months too. The unreviewed row would have
    // turned 1102 into 105 x 8 - 144 = +696.
    ASSERT_EQ(BuildExchangeLines("03", lines, &db), 3);
    EXPECT_EQ(lines[0].m_strAccount, "1101");
    EXPECT_EQ(lines[0].m_nDirection, 1);
    EXPECT_NEAR(lines[0].m_dAmount, 10, 1e-9);
    EXPECT_EQ(lines[0].m_strSummary, "转出3月份汇兑收益");
    EXPECT_EQ(lines[1].m_strAccount, "5501");
    EXPECT_EQ(lines[1].m_nDirection, -1);
    EXPECT_NEAR(lines[1].m_dAmount, 6, 1e-9);
    EXPECT_EQ(lines[1].m_strSummary, "转入3月份汇兑收益");
    EXPECT_EQ(lines[2].m_strAccount, "1102");
    EXPECT_EQ(lines[2].m_nDirection, -1);
    EXPECT_NEAR(lines[2].m_dAmount, 4, 1e-9);
    EXPECT_EQ(lines[2].m_strSummary, "转出3月份汇兑损失");
}

TEST_F(ExchangeCarryTest, APaddedCodeCountsAndALongerCodeDoesNot) {
    Balance("1101", "01", 70, 10);
    Balance("1101  ", "02", 5, 0);  // stored with blanks behind it: still 1101
    // Neither code is 1101, though both begin with it. Counted in, they would give 60 x 8 - 575...
    // per row 500 and 50, and the result would be far from the expected 80 - 75 = 5.
    Balance("11011", "02", 500, 50);
    Balance("1101-01", "02", 500, 50);
    CPzLine line;
    std::vector<CPzLine> lines;
    ASSERT_NE(BuildExchangeLine("02", "1101", line, lines, &db), 0);
    EXPECT_NEAR(line.m_dAmount, 10 * 8 - 75, 1e-9);
}

// Another copy of the program carries March over as the window does, under a number of its own.
const test::RegisteredProgramStep kCarryMarch("carry March exchange", [](const std::string& yearFile) {
    // The step opens the year file itself, as a separate program does, and shares no objects with
    // the test.
    CDaoDatabase db(yearFile);
    std::vector<CPzLine> lines;
    BuildExchangeLines("03", lines, &db);
    const CVoucherHead head = test::MadeVoucherHead("20060331", "0009", "103");
    // The check for lines already carried is handed over as a function, so StoreMadeVoucher can
    // ask at the time of storing and not before. The text it returns is the step's result; the
    // test expects it to be empty.
    return StoreMadeVoucher(head, lines, &db, [&] { return CarriedExchangeLinesText(lines, &db); });
});

// Two operators carry March over at once: the other program stores its voucher while this window
// holds its carried lines unsaved. The save finds March carried in its own unit of work, and the
// command then refuses at once.
TEST_F(ExchangeCarryWindowTest, AMonthCarriedOverByAnotherProgramBeforeTheSaveIsRefused) {
    LogOn("102");
    Balance("1101", "01", 70, 10);
    OpenMarchVoucher("0002");
    // At this point March has not been carried by anyone, so the command adds its lines without a
    // message. They are in the window only, and the other program cannot see them.
    ASSERT_TRUE(view->OnCommand(res::kCmdExchangeCarry));
    ASSERT_TRUE(prompt.texts().empty());
    EXPECT_EQ(test::RunStepInOtherProgram("carry March exchange", db.name()), "");
    const std::string carried = "3月份汇兑损益已结转（凭证03_0009），该凭证复核前不能重复结转！";
    // The lines were right when they were made, so the refusal has to come from a second check
    // during the save. Without it March would be carried twice.
    EXPECT_FALSE(doc->SaveData(false));
    EXPECT_EQ(prompt.lastText(), carried);
    // Finds the carried lines by their summaries, 转出 and 转入 alike, and Distinct leaves one entry
    // for each voucher holding them: 0009 alone.
    EXPECT_EQ(Column("Select Distinct Rtrim(CER) From P0 Where MRY Like '转*3月份汇兑*'"), Strings{"0009"});
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='0002'"), 0);

    // Emptied so that the list afterwards holds just the message of the second attempt.
    prompt.clear();
    OpenMarchVoucher("0002");
    // True means that the command was handled, not that lines were added; the refusal shows in the
    // message.
    ASSERT_TRUE(view->OnCommand(res::kCmdExchangeCarry));
    EXPECT_EQ(prompt.texts(), Strings{carried});
    EXPECT_TRUE(doc->SaveData(false));  // no line came, so nothing is stored
    EXPECT_EQ(Count("Select Count(*) From CerDir Where CER='0002'"), 0);
}

TEST_F(ExchangeCarryTest, CancellingDifferencesLeaveNoCounterLine) {
    // 10 x 8 - 75 = +5 and 5 x 8 - 45 = -5. The net is 0, so a line on 5501 would have no amount
    // and is left out, while the two accounts still get theirs.
    Balance("1101", "01", 75, 10);  // +5
    Balance("1102", "01", 45, 5);   // -5
    std::vector<CPzLine> lines;
    ASSERT_EQ(BuildExchangeLines("01", lines, &db), 2);
    EXPECT_EQ(lines[0].m_strAccount, "1101");
    EXPECT_EQ(lines[1].m_strAccount, "1102");
    // Without any entries there is no difference to carry, and the count is 0.
    Sql("Delete From P0");
    EXPECT_EQ(BuildExchangeLines("01", lines, &db), 0);
}

}  // namespace
}  // namespace vouchertest

namespace vouchertest {
namespace {

TEST_F(VoucherTest, TemplatePatternsExpandIntoLowestLevelAccounts) {
    CCaculateChild calc;
    CZwTemplateLineArray lines(3);
    // The star stands for the accounts beginning with 1002. The line is replaced by one for each
    // at the lowest level, 1002-01 and 1002-02, and 1002 itself does not appear.
    lines[0].m_strAccount = "1002*";
    lines[0].m_strSummary = "银行";
    lines[1].m_strAccount = "  ";
    lines[2].m_strAccount = "2001";
    std::vector<std::string> errors;
    ExpandTemplateLines(calc, lines, &db, errors);
    // Three again, but not the same three: the pattern gives two lines, the line with a blank
    // account is dropped without an error, and 2001 stays behind them in its order.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].m_strAccount, "1002-01");
    EXPECT_EQ(lines[1].m_strAccount, "1002-02");
    // The second expanded line carries the summary of the pattern it came from.
    EXPECT_EQ(lines[1].m_strSummary, "银行");
    EXPECT_EQ(lines[2].m_strAccount, "2001");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vouchertest
