// The document choosers of a generator run, driven as the user drives them: the stock document list
// 927, the settlement list 935 and the cost-sheet chooser 932 over a small inventory file with Chinese
// names and the inventory program's operators.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "common/query_rows.h"
#include "core/op_log.h"
#include "generator/inventory_code_dlg.h"
#include "generator/inventory_file.h"
#include "generator/pz_maker.h"
#include "generator/pz_maker_choosers.h"
#include "platform/database.h"
#include "platform/scripted_prompt.h"
#include "platform/sql_quote.h"
#include "program_fixture.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/ui_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/list_commands.h"

namespace {

using Strings = std::vector<std::string>;

Strings Column(const CKwListCtrl& list, int column) {
    Strings texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(list.GetItemText(i, column));
    return texts;
}

Strings Row(const CKwListCtrl& list, int row) {
    Strings texts;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        texts.push_back(list.GetItemText(row, c));
    return texts;
}

Strings Items(const QComboBox& combo) {
    Strings items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

// Replaces the selection instead of adding to it, so each step starts from exactly the rows it
// names. Rows are named by the text they show in column 0.
void Select(CKwListCtrl& list, const Strings& numbers) {
    list.ClearSelection();
    list.SelectItems(numbers);
}

// The sum over the columns is compared with the list's own width, to prove that no column is cut
// off when the dialog opens.
int ColumnsWidth(const CKwListCtrl& list) {
    int width = 0;
    for (int c = 0; c < list.GetColumnCount(); ++c)
        width += list.GetColumnWidth(c);
    return width;
}

// Gives nullptr when the menu has no such command, which lets a test tell a missing entry from a
// greyed one.
QAction* Action(const CKwListCtrl& list, int id) {
    for (QAction* action : list.ContextMenu().actions())
        if (ui::MenuCommandId(*action) == id) return action;
    return nullptr;
}

// Holds one open connection to the inventory file for the whole test. The dialogs read through the
// same connection, so rows added with Src show up in the next dialog built on it.
struct DocumentChoosers : generatortest::ProgramTest {
    // The base runs first because set and app come from it. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(set->logOn("102"));
        ASSERT_TRUE(CKwOpLog::Open());
        source = CreateInventoryFile(set->folder() + "/2006.CHD");
        // The operators' order fixes the combo indexes used below: 0 is the blank entry, 1 is 101,
        // 2 is 102 and 3 is 103.
        Src("Insert Into Opr(Opno,Na,Psd) Values('101','管理员',''),('102','张三',''),('103','李四','')");
        // Code 3-1 is a sub-code of 3, while 31 merely starts with the same digit. The last row
        // uses code 3 again under YW 0 with another name, so a label read from the wrong side
        // would show 丁 instead of 甲组.
        Src("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(1,'1','3','甲组','0'),(2,'1','3-1','乙','1'),"
            "(1,'1','31','丙','1'),(1,'0','3','丁','1')");
        // Sales documents with one note: 000001 booked (记0001), confirmed; 000002 unconfirmed, its
        // purchase-side month set but no sales voucher; 000003 of April for partner 31.
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(5,41,'','1'),(41,1,'','备注')");
        // Each head has two voucher pairs, TT with Cer and STT with SCer. 000001 fills them with
        // different vouchers, 03_0009 and 03_0001, so the list shows which pair it reads.
        Src("Insert Into GdDir(Yw,GNo,PTT,PT,FNo,Op0,Op1,Op3,TT,Cer,STT,SCer,NT0) Values"
            "('1','000001','03','20060305','3','102','103','102','03','0009','03','0001','加急'),"
            "('1','000002','03','20060306','3-1','103','','','03','0005','','',''),"
            "('1','000003','04','20060402','31','102','103','','','','','','')");
    }
    void Src(const std::string& sql) { source->execute(sql, platform::dbFailOnError); }
    // Sorted by rowid, so back() is the entry written last.
    Strings Log() {
        return test::ColumnValues(*app.GetLogDatabase(), "SELECT RTrim(sNote) FROM KwLog ORDER BY rowid");
    }
};

TEST_F(DocumentChoosers, TheStockDocumentListFiltersAndHandsBackOnlyFreeDocuments) {
    // Saved conditions: all months, maker 102, partner 3, no further filter.
    Strings filters{"000002", "", "102", "", "3", "0", "0"};
    // The dialog takes its opening conditions from filters and writes the final ones back into it,
    // so filters must outlive the dialog.
    CPzMakerGdListDlg dialog(1, filters, "销货单", 654, source.get());
    // The handler has to be set before exec, which blocks until the dialog closes; all the steps
    // run inside that call.
    test::answerModalWhenIdle<CPzMakerGdListDlg>([&](CPzMakerGdListDlg& d) {
        CKwListCtrl& list = d.List();
        // Number, date, partner, maker, keeper and voucher make six columns; the note set up in
        // SetUp adds the seventh.
        EXPECT_EQ(list.GetColumnCount(), 7);
        EXPECT_GE(list.height(), 3 * list.fontMetrics().height());
        EXPECT_GE(list.width(), ColumnsWidth(list));
        EXPECT_EQ(d.control<QLabel>(res::kChooserPartnerCaption)->text().toStdString(), "F收货");
        EXPECT_EQ(d.PartnerLabel(), "3 甲组");
        QComboBox& maker = *d.OperatorCombo(res::kChooserMakerCombo);
        EXPECT_EQ(Items(maker), (Strings{"", "101_管理员", "102_张三", "103_李四"}));
        // Index 2 is 102_张三, the maker saved in filters.
        EXPECT_EQ(maker.currentIndex(), 2);
        // Maker 102 and partner 3 with its sub-codes, not 31.
        EXPECT_EQ(Column(list, 0), Strings{"000001"});
        // The stored date 20060305 is shown as 2006_03_05, and the voucher comes from STT and
        // SCer, not from TT and Cer.
        EXPECT_EQ(Row(list, 0), (Strings{"000001", "2006_03_05", "3", "102", "103", "03_0001", "加急"}));
        // The blank entry at index 0 lifts the maker filter. Partner 3 still applies, so 000003 of
        // partner 31 stays out.
        d.OnOperatorClosed(res::kChooserMakerCombo, 0);
        EXPECT_EQ(Column(list, 0), (Strings{"000001", "000002"}));
        // A sales document shows its sales voucher only: 000002 is free although its TT is set.
        EXPECT_EQ(list.GetItemText(1, 5), "");
        // Index 3 is operator 103, who is Op1 of 000001; 000002 has no Op1 and drops out.
        d.OnOperatorClosed(res::kChooserKeeperCombo, 3);
        EXPECT_EQ(Column(list, 0), Strings{"000001"});
        // Closing without a choice lifts the keeper filter; if it stayed, 000002 could not appear
        // in the steps below.
        d.OnOperatorClosed(res::kChooserKeeperCombo, -1);

        // Confirmation toggles exclude each other and carry their check marks.
        list.SendCommand(res::kCmdShowConfirmed);
        EXPECT_EQ(Column(list, 0), Strings{"000001"});
        list.SendCommand(res::kCmdShowUnconfirmed);
        EXPECT_EQ(Column(list, 0), Strings{"000002"});
        EXPECT_FALSE(Action(list, res::kCmdShowConfirmed)->isChecked());
        EXPECT_TRUE(Action(list, res::kCmdShowUnconfirmed)->isChecked());
        // Sending the active toggle a second time switches it off, and both documents are back.
        list.SendCommand(res::kCmdShowUnconfirmed);
        EXPECT_EQ(Column(list, 0).size(), 2u);

        // The menu: the filters before the confirmation entry, which stays grey like Delete.
        list.UpdateContextMenu();
        EXPECT_FALSE(Action(list, res::kCmdConfirmReceipt)->isEnabled());
        EXPECT_FALSE(Action(list, res::kCmdDelete)->isEnabled());
        // These commands must be absent from the menu altogether, not just disabled.
        for (int gone : {res::kCmdCut, res::kCmdCopy, res::kCmdPaste, res::kCmdNew, res::kCmdModify})
            EXPECT_EQ(Action(list, gone), nullptr) << gone;
        // The same voucher needs a head its accountant took up.
        Select(list, {"000002"});
        // 000002 has an empty Op3, while 000001 carries 102 there.
        EXPECT_FALSE(list.IsCommandEnabled(res::kCmdShowSameVoucher));
        Select(list, {"000001"});
        EXPECT_TRUE(list.IsCommandEnabled(res::kCmdShowSameVoucher));
        list.SendCommand(res::kCmdShowSameVoucher);
        EXPECT_EQ(Column(list, 0), Strings{"000001"});
        // The command is a toggle and is sent twice. Two rows afterwards show that neither this
        // filter nor the same-voucher one is still active.
        list.SendCommand(res::kCmdShowWithVoucher);
        list.SendCommand(res::kCmdShowWithVoucher);
        EXPECT_EQ(Column(list, 0).size(), 2u);

        // Only booked documents chosen: the list stays open and says which voucher holds them.
        Select(list, {"000001"});
        // Accepting with nothing but booked documents is refused. Further down the same document
        // is chosen along with free ones, and then it is merely left out.
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompt.texts(), Strings{"单据：“000001”已生成凭证！,会计凭证：03_0001"});
        // The month combo closed without a choice lists every month.
        d.OnMonthClosed(3);
        d.OnMonthClosed(-1);
        EXPECT_EQ(d.MonthCombo().currentIndex(), 0);
        // 打开全部 in the partner chooser drops the partner filter.
        test::answerModalWhenIdle<CFrdSelectDlg>([](CFrdSelectDlg& partners) {
            EXPECT_EQ(partners.Kind(), 1);
            EXPECT_FALSE(partners.KindCombo().isEnabled());
            partners.OpenAll();
        });
        // This call opens the partner chooser and returns when that closes, so its handler is
        // registered beforehand.
        d.OnCommand(res::kChooserBrowsePartner);
        EXPECT_EQ(d.PartnerLabel(), "");
        // Without the partner filter 000003 of partner 31 is listed too.
        EXPECT_EQ(Column(list, 0).size(), 3u);
        Select(list, {"000001", "000002", "000003"});
        d.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    // The numbers are joined without a separator, which works because each takes six bytes. The
    // booked 000001 is not among them.
    EXPECT_EQ(dialog.ChosenNumbers(), "000002000003");
    // Maker 102 and partner 3 were saved on opening; both places are empty now because the steps
    // above lifted these filters.
    EXPECT_EQ(filters, (Strings{filters[0], "", "", "", "", "0", "0"}));
}

TEST_F(DocumentChoosers, PurchasesIgnoreTheUnconfirmedFilterAndLossesHaveNoPartner) {
    Src("Insert Into GdDir(Yw,GNo,PTT,PT,FNo,Op0,Op1,TT,Cer) Values"
        "('0','000011','03','20060301','3','102','103','',''),('0','000012','03','20060302','3','102','','','"
        "'),"
        "('5','000021','03','20060303','','102','','','')");
    // The "2" in the sixth place asks for unconfirmed documents only. Both purchases are listed
    // all the same, including 000011, which has an Op1.
    Strings filters{"", "", "", "", "", "2", "0"};
    CPzMakerGdListDlg purchases(0, filters, "购货单", 653, source.get());
    test::answerModalWhenIdle<CPzMakerGdListDlg>([](CPzMakerGdListDlg& d) {
        EXPECT_EQ(d.control<QLabel>(res::kChooserPartnerCaption)->text().toStdString(), "F发货");
        EXPECT_EQ(Column(d.List(), 0), (Strings{"000011", "000012"}));
        d.reject();
    });
    purchases.exec();
    Strings lossFilters(7);
    CPzMakerGdListDlg losses(5, lossFilters, "存货损溢单", 657, source.get());
    test::answerModalWhenIdle<CPzMakerGdListDlg>([](CPzMakerGdListDlg& d) {
        // Number, date, maker, keeper and voucher remain; the partner column goes together with
        // its browse button.
        EXPECT_EQ(d.List().GetColumnCount(), 5);
        EXPECT_TRUE(d.control(res::kChooserBrowsePartner)->isHidden());
        EXPECT_EQ(Row(d.List(), 0), (Strings{"000021", "2006_03_03", "102", "", ""}));
        d.List().SelectItem(0);
        d.accept();
    });
    ASSERT_EQ(losses.exec(), QDialog::Accepted);
    EXPECT_EQ(losses.ChosenNumbers(), "000021");
}

TEST_F(DocumentChoosers, TheSettlementListCountsAnUnchosenMonthAsJanuary) {
    Src("Insert Into MoneySheetDir(Yw,JNo,JTT,JT,FNo,Op2,TT,Cer,Op3) Values"
        "('1','000031','01','20060110','3-1','103','01','0002','102'),"
        "('1','000032','01','20060111','3','102','','0007',''),"
        "('1','000033','02','20060211','31','102','','','')");
    // A settlement list keeps five conditions where the stock list keeps seven; the month is in
    // the second place in both.
    Strings filters{"", "02", "", "", "0"};
    CPzMakerJsListDlg dialog(1, filters, "应收账款结算单", 643, source.get());
    test::answerModalWhenIdle<CPzMakerJsListDlg>([this](CPzMakerJsListDlg& d) {
        EXPECT_EQ(d.control<QPushButton>(res::kIdOk)->text().toStdString(), "打开(&S)");
        EXPECT_GE(d.List().width(), ColumnsWidth(d.List()));
        EXPECT_EQ(d.control<QLabel>(res::kChooserPartnerCaption)->text().toStdString(), "F客户");
        // The saved month 02 leaves just the sheet of February.
        EXPECT_EQ(Column(d.List(), 0), Strings{"000033"});
        d.OnMonthClosed(-1);
        // Index 1 is January. The stock list falls back to index 0, all months, in the same
        // situation.
        EXPECT_EQ(d.MonthCombo().currentIndex(), 1);
        // A sheet without a voucher month shows no voucher although its number is set.
        EXPECT_EQ(Row(d.List(), 0), (Strings{"000031", "20060110", "3-1", "103", "102", "01_0002"}));
        EXPECT_EQ(Row(d.List(), 1), (Strings{"000032", "20060111", "3", "102", "", ""}));
        // Several rows: 44233 works on the first, whose accountant took it up.
        Select(d.List(), {"000031", "000032"});
        EXPECT_TRUE(d.List().IsCommandEnabled(res::kCmdShowSameVoucher));
        Select(d.List(), {"000032"});
        EXPECT_FALSE(d.List().IsCommandEnabled(res::kCmdShowSameVoucher));
        // Index 3 is operator 103, the Op2 of 000031; 000032 was made by 102.
        d.OnOperatorClosed(res::kChooserMakerCombo, 3);
        EXPECT_EQ(Column(d.List(), 0), Strings{"000031"});
        Select(d.List(), {"000031"});
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompt.lastText(), "单据：“000031”已生成凭证！,会计凭证：01_0002");
        d.OnOperatorClosed(res::kChooserMakerCombo, 0);
        Select(d.List(), {"000031", "000032"});
        // With a free sheet in the selection accept goes through, and the booked 000031 is left
        // out of the result.
        d.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenNumbers(), "000032");
    // The dialog opened on "02"; the January it fell back to is what gets saved.
    EXPECT_EQ(filters[1], "01");
}

TEST_F(DocumentChoosers, TheCostSheetChooserRefusesABookedMonthAndDeletesTheLastFreeSheet) {
    // Sheets of March (its sales cost booked as voucher 03_0002) and April, both made by 102.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,3,'03_0002','102'),(6,4,'','102')");
    CPzMakerCostDlg dialog(4, "出库成本计算表", 659, source.get());
    // The kind decides which booked mark counts. March's 03_0002 blocks kind 1, while kind 2, set
    // further down, finds no mark and lets the same month through.
    dialog.SetVoucherKind(1);
    test::answerModalWhenIdle<CPzMakerCostDlg>([this](CPzMakerCostDlg& d) {
        EXPECT_EQ(d.control<QPushButton>(res::kIdCancel)->text().toStdString(), "关闭(&X)");
        CKwListCtrl& list = d.List();
        ASSERT_EQ(list.GetItemCount(), 2);
        // The row text is the month number, two spaces and 月; a text with other spacing would
        // select nothing.
        Select(list, {"3  月"});
        EXPECT_FALSE(list.IsCommandEnabled(res::kCmdDelete));
        d.accept();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompt.lastText(), "03月份的此类凭证已生成！,会计凭证：03_0002");
        Select(list, {"4  月"});
        EXPECT_TRUE(list.IsCommandEnabled(res::kCmdDelete));
        // The delete takes effect at once, without accept: the row leaves the list and an entry
        // goes into the log.
        list.SendCommand(res::kCmdDelete);
        EXPECT_EQ(Column(list, 0), Strings{"3  月"});
        EXPECT_EQ(Log().back(), "删除 4 月份成本计算单。");
        // The internal-transfer voucher of March is not made yet.
        d.SetVoucherKind(2);
        Select(list, {"3  月"});
        d.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenMonth(), 3);
    // Only March's row is left in the file, so the delete reached the table and not just the list.
    EXPECT_EQ(GetSqlLong(source.get(), "Select Count(*) From SysCsTab Where Cs=6"), 1);
}

// The list shows April's sheet free; another operator books it (the command no longer applies and
// says nothing) or deletes it on a connection of his own before the delete is pressed: the sheet as
// he left it stays, and the list is read again.
TEST_F(DocumentChoosers, TheCostSheetDeleteTakesTheSheetOnlyAsListed) {
    // Each case gives the other operator's statement, the message expected here and the number of
    // sheets that must remain.
    const struct {
        const char* bDoes;
        const char* told;
        long left;
    } cases[] = {
        {"Update SysCsTab Set CsNa='04_0007' Where Cs=6 And CsN=4", "", 1},
        {"Delete From SysCsTab Where Cs=6 And CsN=4", "4月份成本计算单已被其他操作员删除！", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bDoes);
        // The first case leaves its sheet behind, so the table is emptied before April is inserted
        // afresh.
        Src("Delete From SysCsTab Where Cs=6");
        Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,4,'','102')");
        // Without this a message from the case before could pass for one of this case, and the
        // empty text expected first would prove nothing.
        prompt.clear();
        CPzMakerCostDlg dialog(4, "出库成本计算表", 659, source.get());
        test::answerModalWhenIdle<CPzMakerCostDlg>([&](CPzMakerCostDlg& d) {
            Select(d.List(), {"4  月"});
            // A separate connection to the same file makes the change after the dialog has read
            // its list, so the list on screen is out of date when the delete is sent.
            platform::Database(source->name()).execute(c.bDoes, platform::dbFailOnError);
            d.List().SendCommand(res::kCmdDelete);
            EXPECT_EQ(prompt.lastText(), c.told);
            d.reject();
        });
        dialog.exec();
        EXPECT_EQ(GetSqlLong(source.get(), "Select Count(*) From SysCsTab Where Cs=6"), c.left);
    }
}

// With no saved conditions the lists open on the month the books are in, not on January.
TEST_F(DocumentChoosers, TheListsProposeTheFirstMonthNotClosed) {
    // With MM at 2 the first month not closed is March.
    set->db().execute("Update SYSTAB Set MM=2", platform::dbFailOnError);
    // The row with Cs 9131 holds the index of the generator in use, which OpenCurrentSource needs;
    // index 6 leads to a stock document list, the dialog the handler waits for.
    set->db().execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引','6')",
                      platform::dbFailOnError);
    CPzMaker maker;
    maker.Init(&set->db());
    std::unique_ptr<CDaoDatabase> file;
    ASSERT_TRUE(maker.OpenCurrentSource(file));
    // Starts at -1, a value the test cannot accept, so it fails if the dialog never opens.
    int month = -1;
    test::answerModalWhenIdle<CPzMakerGdListDlg>([&month](CPzMakerGdListDlg& d) {
        month = d.MonthCombo().currentIndex();
        d.reject();
    });
    CPzMakerChooserRun run(maker, file.get(), nullptr);
    // Rejecting the chooser ends the run with 0.
    EXPECT_EQ(run.Run(), 0);
    // Combo index 0 stands for all months, so index 3 is March.
    EXPECT_EQ(month, 3);
}

// Documents whose number or amounts a voucher cannot carry are refused at the chooser by name and
// field, instead of giving lines without amounts that then save nothing.
TEST_F(DocumentChoosers, DocumentsAVoucherCannotCarryAreRefusedByNumberAndField) {
    // The number is 102400 characters long; the refusal must quote just its beginning and an
    // ellipsis.
    const std::string longNumber(100 * 1024, '7');
    // The limit is 14 integer digits. 60000000000000 has 14 and passes alone, but two of them make
    // 120000000000000 with 15, so the refusal speaks of the total and names no document. Number
    // lengths count in GBK: "单据" has 4 bytes and is too short, "销货01" has 2+2+2 = 6 and fits.
    const struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> documents;  // number, its line's MY,MYS,TAX
        std::string refusal;                                         // "" when handed on
    } cases[] = {
        {"sales amount 1e308",
         {{"000005", "0,1e308,0"}},
         "单据：“000005”的销售金额（MYS）超出凭证金额的范围（整数最多14位），不能生成凭证！"},
        {"cost -1e308",
         {{"000005", "-1e308,10,0"}},
         "单据：“000005”的成本金额（MY）超出凭证金额的范围（整数最多14位），不能生成凭证！"},
        {"tax stored as the integer 9.2e18",
         {{"000005", "0,10,9200000000000000000"}},
         "单据：“000005”的税额（TAX）超出凭证金额的范围（整数最多14位），不能生成凭证！"},
        {"two documents together",
         {{"000005", "0,60000000000000,0"}, {"000006", "0,60000000000000,0"}},
         "所选单据合计的销售金额（MYS）超出凭证金额的范围（整数最多14位），不能生成凭证！"},
        {"fourteen digits", {{"000005", "0,99999999999999.99,0"}}, ""},
        {"a number of 100 KB",
         {{longNumber, "0,10,0"}},
         "单据：“77777777777777777777…”的流水号（GNO）超过6个字节，不能生成凭证！"},
        {"a number of four bytes",
         {{"单据", "0,10,0"}},
         "单据：“单据”的流水号（GNO）不足6个字节，不能生成凭证！"},
        {"a Chinese number of six bytes", {{"销货01", "0,10,0"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Heads and lines of May are both cleared, so amounts from the case before cannot enter
        // this one's total.
        Src("Delete From GdDir Where PTT='05'");
        Src("Delete From P3 Where PTT='05'");
        for (const auto& [number, amounts] : c.documents) {
            Src("Insert Into GdDir(Yw,GNo,PTT,PT,FNo,Op0,Op1,TT,Cer,STT,SCer) Values('1'," +
                platform::sqlQuote(number) + ",'05','20060501','3','102','103','','','','')");
            // The amounts go in unquoted, so each is stored as the number written: 1e308 as a
            // floating-point value, 9200000000000000000 as an integer.
            Src("Insert Into P3(YW,GNO,PTT,RN,F,MY,MYS,TAX) Values('1'," + platform::sqlQuote(number) +
                ",'05',1,-1," + amounts + ")");
        }
        prompt.clear();
        // Month 05 keeps the documents from SetUp, which are of March and April, out of the list.
        Strings filters{"", "05", "", "", "", "0", "0"};
        CPzMakerGdListDlg dialog(1, filters, "销货单", 654, source.get());
        bool stayed = false;
        test::answerModalWhenIdle<CPzMakerGdListDlg>([&stayed](CPzMakerGdListDlg& d) {
            // Every row is selected, since the case with two documents needs both for its total.
            for (int i = 0; i < d.List().GetItemCount(); ++i)
                d.List().SetItemSelected(i, true);
            d.accept();
            stayed = d.isVisible();
            // A refused accept leaves the dialog open, and exec would not return unless it is
            // closed here.
            if (stayed) d.reject();
        });
        dialog.exec();
        // An empty refusal means that the dialog must have closed and that no message appeared.
        EXPECT_EQ(stayed, !c.refusal.empty());
        EXPECT_EQ(prompt.lastText(), c.refusal);
    }

    // The settlement list and the cost sheet name their documents and fields the same way.
    Src("Insert Into MoneySheetDir(Yw,JNo,JTT,JT,FNo,Op2,TT,Cer) "
        "Values('1','000041','05','20060501','3','102',"
        "'','')");
    // The amount sits in the sheet's line, not in its head; the two share Yw and JNo.
    Src("Insert Into MoneySheet(Yw,JNo,KNo,GNo,F,My) Values('1','000041','1','1',1,1e308)");
    Strings settlementFilters{"", "05", "", "", "0"};
    CPzMakerJsListDlg settlements(1, settlementFilters, "应收账款结算单", 643, source.get());
    test::answerModalWhenIdle<CPzMakerJsListDlg>([](CPzMakerJsListDlg& d) {
        d.List().SetItemSelected(0, true);
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    settlements.exec();
    EXPECT_EQ(prompt.lastText(),
              "单据：“000041”的结算金额（My）超出凭证金额的范围（整数最多14位），不能生成凭证！");

    // May's sheet has no mark, so a refusal cannot come from a voucher already made.
    Src("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(6,5,'','102')");
    // 1e309 lies beyond the largest double, about 1.8e308. No GdDir head is inserted for 000008,
    // so the check on a cost month must find the document through its P3 line.
    Src("Insert Into P3(YW,GNO,PTT,RN,F,MY,MYS,TAX) Values('1','000008','05',1,-1,1e309,10,0)");
    CPzMakerCostDlg sheets(5, "出库成本计算表", 659, source.get());
    sheets.SetVoucherKind(1);
    // No row is selected here; accept works on what the dialog opened with.
    test::answerModalWhenIdle<CPzMakerCostDlg>([](CPzMakerCostDlg& d) {
        d.accept();
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    sheets.exec();
    EXPECT_EQ(prompt.lastText(),
              "单据：“000008”的成本金额（MY）超出凭证金额的范围（整数最多14位），不能生成凭证！");
}

}  // namespace
