// The voucher list: its filter, and the commands on the chosen vouchers.
#include "vouchers/pz_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <functional>

#include "common/box_while_locked.h"
#include "core/fixed_text.h"
#include "core/month_calendar.h"
#include "core/op_log.h"
#include "forms/form_storage.h"
#include "forms/kw_doc_template.h"
#include "res/command_ids.h"
#include "res/voucher_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/list_clipboard.h"
#include "voucher_fixture.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/pz_list_dlg.h"
#include "vouchers/voucher_list_doc.h"

namespace vouchertest {
namespace {

// Starts from a default filter and lets the callback change single fields, so a table row names
// just the conditions it sets and the rest keep their defaults.
CZwPzFilter With(const std::function<void(CZwPzFilter&)>& set) {
    CZwPzFilter filter;
    set(filter);
    return filter;
}

// Joins a host for dialogs with the base fixture's account file, log and prompt recorder. A test
// logs on first, stores its vouchers, then builds a list or dialog over db and settings.
struct PzListTest : VoucherTest {
    test::TestDialogHost host;
    // Fourteen empty strings stand for a list without any stored choice, so BuildFilter then shows
    // the vouchers of all months. The dialog writes its choices back into this same vector, which
    // is how the tests read them.
    std::vector<std::string> settings = std::vector<std::string>(14);

    // Operator 102 may make vouchers and review them; 101 only query.
    void LogOn(const std::string& op) {
        // The rights go to 102 whichever operator is passed in, so a test logging on as 101 would
        // run without them. Each call inserts the rows again; call this once in a test.
        for (const char* code : {"0114", "0116", "0117", "0118"})
            Sql(std::string("Insert Into PWR(OPNO,PWR) Values('102','") + code + "')");
        // A fatal assertion in a helper returns from the helper only: after a failed logon the
        // test body still goes on, with the failure recorded.
        ASSERT_TRUE(set.logOn(op));
        ASSERT_TRUE(CKwOpLog::BeginWork(""));
    }
    // Reads column 0, which holds the key as month, underscore and number, such as 01_0001. Rows
    // are taken in display order, so comparing the result also checks the sorting.
    Strings Keys(CZwPzList& list) {
        Strings keys;
        for (int i = 0; i < list.GetItemCount(); ++i)
            keys.push_back(list.GetItemText(i, 0));
        return keys;
    }
    // Reads the log database, which is separate from the account file. Ordering by rowid returns
    // the notes in the order they were written, so a test can compare a sequence of commands.
    Strings LogNotes() {
        Strings notes;
        platform::Statement st(*app.GetLogDatabase(),
                               "Select sNote From KwLog Where nTaskID=105 Order By rowid");
        while (st.step())
            notes.push_back(st.text(0));
        return notes;
    }
    void SelectAll(CZwPzList& list) {
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemSelected(i, true);
    }
};

// Runs the generated condition against real rows instead of comparing its text, so the wording of
// the SQL may change as long as the same vouchers come back.
TEST_F(PzListTest, ConditionsSelectByMonthClassPeopleAndReviewState) {
    // The class is the leading part of the voucher number: with A and 记 defined, filtering on 记
    // finds 记01 and leaves the A001 vouchers out.
    Classes({"A", "记"});
    Voucher("01", "A001", "102");
    Voucher("01", "记01", "102");
    Voucher("02", "A001", "101");
    Voucher("03", "A001", "103");
    // Operator 101 becomes the reviewer of 记01. The cases below run as 101, so this is the one
    // voucher whose review 101 can cancel.
    Sql("Update CerDir Set OPN='101' Where TT='01' And CER='记01'");
    // A null reviewer has to count as unreviewed, as an empty one does. A plain comparison with ''
    // is not true for null and would lose 03_A001.
    Sql("Update CerDir Set OPN=Null Where TT='03'");
    // The field closed is the last closed month, with "00" for none. For operator 101, canReview
    // leaves out 02_A001, which 101 made, and 01_记01, which already has a reviewer; 01_A001 and
    // 03_A001 remain. With closed at "01", canCancel finds nothing, because the one voucher 101
    // reviewed lies in January.
    const struct {
        const char* name;
        CZwPzFilter filter;
        const char* closed;
        Strings keys;
    } cases[] = {
        {"all", CZwPzFilter(), "00", {"01_A001", "01_记01", "02_A001", "03_A001"}},
        {"month", With([](CZwPzFilter& f) { f.head.TT = "01"; }), "00", {"01_A001", "01_记01"}},
        {"class", With([](CZwPzFilter& f) { f.voucherClass = "记"; }), "00", {"01_记01"}},
        {"maker", With([](CZwPzFilter& f) { f.head.OPP = "101"; }), "00", {"02_A001"}},
        {"reviewer", With([](CZwPzFilter& f) { f.head.OPN = "101"; }), "00", {"01_记01"}},
        {"can review", With([](CZwPzFilter& f) { f.canReview = 1; }), "00", {"01_A001", "03_A001"}},
        {"can cancel", With([](CZwPzFilter& f) { f.canCancel = 1; }), "00", {"01_记01"}},
        {"can cancel, month closed", With([](CZwPzFilter& f) { f.canCancel = 1; }), "01", {}},
        {"unreviewed, null included",
         With([](CZwPzFilter& f) { f.unreviewed = 1; }),
         "00",
         {"01_A001", "02_A001", "03_A001"}},
        {"reviewed", With([](CZwPzFilter& f) { f.reviewed = 1; }), "00", {"01_记01"}},
        {"quote in a value", With([](CZwPzFilter& f) { f.head.OPP = "1'"; }), "00", {}},
        {"NUL byte in a value", With([](CZwPzFilter& f) { f.head.OPP = std::string("1\0'", 3); }), "00", {}},
        {"NUL byte in the class",
         With([](CZwPzFilter& f) { f.voucherClass = std::string("A\0", 2); }),
         "00",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CVoucherHead> heads;
        // The condition and its values travel separately, so a quote in a value cannot end a
        // literal in the SQL. The NUL cases are built with an explicit length: a class "A\0" cut
        // at the NUL would become "A" and match three vouchers, where none is expected.
        const VoucherListWhere where = VoucherListCondition(c.filter, "101", c.closed);
        QueryVoucherHeads(where.condition, heads, &db, where.values);
        Strings keys;
        for (const CVoucherHead& h : heads)
            keys.push_back(h.Key());
        EXPECT_EQ(keys, c.keys);
    }
}

// A refusal concerns its own voucher and does not stop the command: January's is kept while both
// February vouchers go.
TEST_F(PzListTest, DeletingSkipsAClosedMonthAndLogsTheRest) {
    LogOn("102");
    Voucher("01", "0001");
    Voucher("02", "0001");
    Voucher("02", "0002");
    // Closes January after its voucher has been stored, so the list still shows a voucher that can
    // no longer be deleted.
    Sql("Update SysTab Set MM=1");
    CZwPzList list(&db, settings, 0);
    // Init comes before BuildFilter, which fills the rows; selecting earlier would find nothing to
    // select.
    list.Init();
    list.InitColumns();
    list.BuildFilter();
    SelectAll(list);
    // The answer must be queued before the command, since the question is asked while SendCommand
    // is still running.
    prompt.queueAnswer(platform::Answer::Yes);
    list.SendCommand(res::kCmdDelete);
    // The question counts the whole selection, 3, including the voucher that is refused
    // afterwards.
    EXPECT_EQ(prompt.texts(),
              (Strings{"真的要删除这 3 张凭证吗？", "01月份 0001号凭证已被月结，不能删除！"}));
    EXPECT_EQ(Keys(list), Strings{"01_0001"});
    // One note covers the whole command. It names the deleted vouchers, with a space after each
    // key, and leaves out the refused 01_0001.
    EXPECT_EQ(LogNotes(), Strings{"删除凭证：02_0001 02_0002 "});
}

// Each voucher meets a different obstacle: 0001 was made by 101, while 0002 is the operator's own
// but already reviewed. Two separate messages show that both checks are reached.
TEST_F(PzListTest, DeletingRefusesReviewedAndOthersVouchers) {
    LogOn("102");
    Voucher("01", "0001", "101");
    Voucher("01", "0002", "102");
    // Sets the reviewer together with MK, so 0002 looks like a reviewed voucher. Its maker stays
    // 102, which keeps the maker check from refusing it first.
    Sql("Update CerDir Set OPN='101',MK='4' Where CER='0002'");
    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    SelectAll(list);
    prompt.queueAnswer(platform::Answer::Yes);
    // Calls the method directly instead of sending the command, so the refusals come from the
    // deletion itself and do not rest on the command's enabled state.
    list.DeleteSelected();
    EXPECT_EQ(prompt.texts(),
              (Strings{"真的要删除这 2 张凭证吗？", "01月份 0001号凭证不能被102(×××)操作员删除！",
                       "01月份 0002号凭证已被复核登账，不能删除！\n\t若真的要删除，请先取消复核。"}));
    EXPECT_EQ(Keys(list).size(), 2u);
    // With nothing deleted no note is written, not even an empty one.
    EXPECT_TRUE(LogNotes().empty());
}

// Maker and reviewer must differ: 102 can review the voucher made by 101 but not the one made by
// 102.
TEST_F(PzListTest, ReviewingTheSelectionShowsRefusalsAndKeepsItSelected) {
    LogOn("102");
    Voucher("01", "0001", "101");
    Voucher("01", "0002", "102");
    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    SelectAll(list);
    list.SendCommand(res::kCmdReviewVouchers);
    EXPECT_EQ(prompt.texts(), Strings{"凭证：01_0002\n\t操作员与复核员相同，不能复核！"});
    // Ordered by number, the first value belongs to 0001, now reviewed by 102, and the second to
    // 0002, still without a reviewer.
    EXPECT_EQ(Column("Select OPN From CerDir Order By CER"), (Strings{"102", ""}));
    // Both rows stay selected, the refused one and the reviewed one, so the next command can work
    // on the same selection without choosing again.
    EXPECT_EQ(list.GetSelectedCount(), 2);
    list.SendCommand(res::kCmdCancelReview);
    // The cancellation names 0001 alone: 0002 was selected too but had no review to cancel.
    EXPECT_EQ(LogNotes(), (Strings{"复核：01_0001 ", "取消复核：01_0001 "}));
}

// Four vouchers are offered and one arrives; the three others are passed over without a message.
// What arrives belongs to the operator who pastes and has lost its review.
TEST_F(PzListTest, PastingCopiesFromAnotherYearFileUnreviewed) {
    LogOn("102");
    // A second account set under the same application plays the other year's file. Its schema is
    // updated before rows go in, so that the inserts find the columns they name.
    test::AccountSet other{app};
    CDaoDatabase& source = other.db();
    UpdateLedgerSchema(&source);
    // The source head has maker 101, reviewer 103, PN 2 and MK 4, all different from what a fresh
    // voucher of 102 has, so the checks can tell a copied field from a replaced one.
    const auto add = [&](const char* tt, const char* cer, const char* t) {
        source.execute(std::string("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values('") + t + "','" +
                           tt + "','" + cer + "','101','103',2,'0','4','0')",
                       platform::dbFailOnError);
        source.execute(std::string("Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) Values('") + t + "','" +
                           tt + "','" + cer + "',1,'摘要','1001',1,5,0,'4')",
                       platform::dbFailOnError);
    };
    add("03", "0001", "20060310");  // arrives
    add("03", "0002", "20060311");  // the number is taken here
    add("01", "0003", "20060110");  // its month is closed here
    add("04", "0004", "20070110");  // outside this year
    Voucher("03", "0002");
    Sql("Update SysTab Set MM=1");

    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    // The clipboard carries the source file's name and the voucher keys, not the contents; the
    // paste reads the vouchers from that file.
    ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, source.name(),
                            {"03_0001", "03_0002", "01_0003", "04_0004"});
    list.SendCommand(res::kCmdPaste);
    EXPECT_TRUE(prompt.texts().empty());
    // The first string reads as month 03, number 0001, maker 102, no reviewer after the slash, MK
    // 0 and PN 2. Maker, reviewer and MK were replaced, and PN was kept. The second is the voucher
    // that was here before, unchanged.
    EXPECT_EQ(Column("Select TT||CER||OPP||'/'||OPN||MK||PN From CerDir Order By TT,CER"),
              (Strings{"030001102/02", "030002102/00"}));
    // The line follows its head: MK is 0, the operator is 102 and the amount 5.0 is copied as it
    // was.
    EXPECT_EQ(Column("Select MK||OPNO||MY From P0 Where CER='0001'"), Strings{"01025.0"});
    EXPECT_EQ(list.GetSelectedCount(), 1);

    // With this file's own name on the clipboard the paste is refused as a whole, with a message,
    // unlike the vouchers passed over silently above.
    ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, db.name(), {"03_0001"});
    list.SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.texts(), Strings{"不能在本账中粘贴凭证！"});
}

// A voucher with lines on a subject kept by project or unit comes with its breakdown, or not at all.
TEST_F(PzListTest, PastingBringsTheProjectBreakdownOrRefusesTheVoucher) {
    LogOn("102");
    test::AccountSet other{app};
    CDaoDatabase& source = other.db();
    UpdateLedgerSchema(&source);
    // Both files get the same subject 1122 and unit 001, so neither of them can be the cause of a
    // refusal; the projects stored next are what differs.
    for (CDaoDatabase* file : {&db, &source}) {
        file->execute(
            "Insert Into Subt(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
            "Values('1122','应收工程款',1,'a','0','','0',1,0,'1','','1')",
            platform::dbFailOnError);
        file->execute("Insert Into CKDW(KNO,Na,Path) Values('001','一部','')", platform::dbFailOnError);
    }
    Sql("Insert Into PRG(KNO,Na,UN) Values('101','甲',''),('102','乙','')");
    source.execute("Insert Into PRG(KNO,Na,UN) Values('101','甲',''),('102','乙',''),('103','丙','')",
                   platform::dbFailOnError);
    // Stores a balanced voucher: 30 debit on 1122 and 30 credit on 1001. The breakdown belongs to
    // the 1122 line, so its amounts have to total 30, as 10 and 20 do for 0001.
    const auto voucher = [&](const char* cer, std::vector<std::pair<const char*, double>> breakdown) {
        const std::string key = std::string("'20060310','03','") + cer + "'";
        source.execute(
            "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(" + key + ",'101','103',0,'0','4','0')",
            platform::dbFailOnError);
        source.execute("Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) Values(" + key +
                           ",1,'工程款','1122',1,30,0,'4'),(" + key + ",2,'工程款','1001',-1,30,0,'4')",
                       platform::dbFailOnError);
        // Breakdown rows are numbered from 1 within a voucher. The order of the check on PM and
        // the trigger on row 2 further down both rely on this.
        int rn = 1;
        for (const auto& [project, amount] : breakdown)
            source.execute(
                "Insert Into PM(T,TT,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,OPNO,LY,bz,JC) Values(" + key +
                    "," + std::to_string(rn++) + ",'工程款','1122','" + project + "','','001',1," +
                    FixedText(amount, 2) + ",0,'4','101','0','0','0')",
                platform::dbFailOnError);
    };
    voucher("0001", {{"101", 10}, {"102", 20}});  // arrives with its breakdown
    voucher("0002", {{"101", 10}, {"103", 20}});  // project 103 is not kept here
    voucher("0003", {});                          // no breakdown at all
    voucher("0004", {{"101", 10}});               // a breakdown short of its line

    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, source.name(),
                            {"03_0001", "03_0002", "03_0003", "03_0004"});
    list.SendCommand(res::kCmdPaste);
    const auto refusal = [](const char* key) {
        return std::string("凭证") + key + "的分项目、单位核算明细与本账套不符，不能粘贴！";
    };
    // The refusals appear in the reverse of the clipboard's order, the last key first.
    EXPECT_EQ(prompt.texts(), (Strings{refusal("03_0004"), refusal("03_0003"), refusal("03_0002")}));
    EXPECT_EQ(Column("Select TT||CER From CerDir"), Strings{"030001"});
    EXPECT_EQ(Column("Select CER||KNO From P0 Order By RN"), (Strings{"00011122", "00011001"}));
    // Read the first string as month 03, number 0001, row 1, project 101, unit 001, direction 1,
    // then after the slash the amount 10.0, MK 0, operator 102 and JC 0. MK and operator are
    // replaced as they are on the lines.
    EXPECT_EQ(Column("Select TT||CER||RN||KNO0||DW||F||'/'||MY||MK||OPNO||JC From PM Order By RN"),
              (Strings{"03000111010011/10.001020", "03000121020011/20.001020"}));

    // A breakdown that fails half-way leaves neither the voucher nor any of its rows.
    prompt.clear();
    // The voucher pasted above is removed first: its number would otherwise be taken, and the
    // counts at the end would include its rows.
    Sql("Delete From CerDir");
    Sql("Delete From P0");
    Sql("Delete From PM");
    // Fails the second breakdown row on purpose. In SQLite, Raise(Abort) undoes the failing
    // statement alone, so rows written earlier disappear only if the paste rolls back its whole
    // transaction.
    Sql("Create Trigger pm_fault Before Insert On PM When New.RN=2 Begin Select Raise(Abort,'disk full'); "
        "End");
    ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, source.name(), {"03_0001"});
    list.SendCommand(res::kCmdPaste);
    EXPECT_EQ(prompt.texts().size(), 1u);
    // Three counts joined into one string: "000" means no head, no line and no breakdown row
    // remained.
    EXPECT_EQ(Column("Select (Select Count(*) From CerDir)||(Select Count(*) From P0)||"
                     "(Select Count(*) From PM)"),
              Strings{"000"});
}

// A voucher on an account this file lacks, or keeps only with accounts below it, would never pass
// the review: it is refused at the paste, named with the account, and nothing of it arrives.
TEST_F(PzListTest, PastingRefusesAVoucherOnAnAccountThisFileLacks) {
    LogOn("102");
    test::AccountSet other{app};
    CDaoDatabase& source = other.db();
    UpdateLedgerSchema(&source);
    // The credit line is on 2001 in all three vouchers, so the account passed in for the debit
    // line alone decides the outcome. The head gets LY '1', which the last check looks for.
    const auto voucher = [&](const char* cer, const char* account) {
        const std::string key = std::string("'20060310','03','") + cer + "'";
        source.execute(
            "Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(" + key + ",'101','',0,'1','0','0')",
            platform::dbFailOnError);
        source.execute("Insert Into P0(T,TT,CER,RN,MRY,KNO,F,MY,NU,MK) Values(" + key + ",1,'购进','" +
                           account + "',1,30,0,'0'),(" + key + ",2,'购进','2001',-1,30,0,'0')",
                       platform::dbFailOnError);
    };
    voucher("0001", "1002-01");  // arrives
    voucher("0002", "1243-1");   // no such account here
    voucher("0003", "1002");     // here it has accounts below it

    CZwPzList list(&db, settings, 0);
    list.Init();
    list.BuildFilter();
    ui::WriteClipboardItems(res::kVoucherClipboardFormat, false, source.name(),
                            {"03_0001", "03_0002", "03_0003"});
    // Each refusal is shown once the voucher's unit of work has ended: meanwhile another program writes.
    test::WriteWhileBoxShown boxes(db.name());
    list.SendCommand(res::kCmdPaste);
    EXPECT_EQ(boxes.texts(), (Strings{"凭证03_0003的科目1002在本账套中不是最低级科目，不能粘贴！",
                                      "凭证03_0002的科目1243-1在本账套中不存在，不能粘贴！"}));
    EXPECT_EQ(boxes.locked(), Strings{});
    // It arrives without the source mark it had there.
    EXPECT_EQ(Column("Select TT||CER||LY From CerDir"), Strings{"0300010"});
    EXPECT_EQ(Column("Select CER||KNO From P0 Order By RN"), (Strings{"00011002-01", "00012001"}));
}

// The same vouchers and selection are put before two lists that differ in their mode argument, 0
// and 1, so a different answer comes from the mode or from the right that belongs to it.
TEST_F(PzListTest, CommandsFollowModeSelectionAndPermissions) {
    LogOn("102");
    Voucher("01", "0001", "101");
    Voucher("01", "0002", "101");
    CZwPzList document(&db, settings, 0), summary(&db, settings, 1);
    for (CZwPzList* list : {&document, &summary}) {
        list->Init();
        list->BuildFilter();
        list->SetItemSelected(0, true);
    }
    // Browsing one by one needs more than a single chosen voucher: disabled with one row selected,
    // enabled with two.
    EXPECT_FALSE(document.IsCommandEnabled(res::kCmdBrowseVouchers));
    document.SetItemSelected(1, true);
    EXPECT_TRUE(document.IsCommandEnabled(res::kCmdBrowseVouchers));
    EXPECT_TRUE(document.IsCommandEnabled(res::kCmdDelete));
    EXPECT_TRUE(document.IsCommandEnabled(res::kCmdOpen));
    summary.SetItemSelected(1, true);
    EXPECT_FALSE(summary.IsCommandEnabled(res::kCmdBrowseVouchers));
    EXPECT_FALSE(summary.IsCommandEnabled(res::kCmdDelete));
    EXPECT_FALSE(summary.IsCommandEnabled(res::kCmdOpen));  // no summary permission

    Strings menu;
    // Actions without a command number, such as separators, are left out, so the positions below
    // count commands only.
    for (QAction* action : document.ContextMenu().actions())
        if (ui::MenuCommandId(*action)) menu.push_back(action->text().toStdString());
    EXPECT_EQ(Strings(menu.begin(), menu.begin() + 7),
              (Strings{"打开(&O)...\tCtrl+O", "逐张浏览", "删除(&R)\tDelete", "复核登账", "取消复核",
                       "复制(&C)\tCtrl+C", "粘贴(&P)\tCtrl+V"}));
    EXPECT_EQ(menu[7], "刷新");
}

// Follows the choices through the settings vector: read when the dialog opens, written when it
// ends, whether by OK or by cancelling.
TEST_F(PzListTest, DialogKeepsFilterAndSelectionInTheSettings) {
    LogOn("102");
    Voucher("01", "0001", "101");
    Voucher("01", "0002", "101");
    Voucher("02", "0001", "102");
    // Set before the dialog is built, so the first list already leaves out the February voucher.
    settings[settingMonth] = "01";
    CZwPzListDlg dialog(&db, settings, 0);
    dialog.show();
    CZwPzList& list = dialog.List();
    EXPECT_EQ(Keys(list), (Strings{"01_0001", "01_0002"}));

    dialog.OnCommand(res::kIdOk);
    EXPECT_TRUE(dialog.isVisible());  // nothing chosen: stays open

    // Both January vouchers were made by 101 and have no reviewer, so 102 can review both and the
    // list does not change.
    dialog.control<QCheckBox>(res::kIdcVoucherCanReview)->click();
    EXPECT_EQ(Keys(list), (Strings{"01_0001", "01_0002"}));
    // The two conditions exclude each other: ticking this one clears the other. No voucher here
    // has been reviewed, so the list becomes empty.
    dialog.control<QCheckBox>(res::kIdcVoucherCanCancel)->click();
    EXPECT_FALSE(dialog.control<QCheckBox>(res::kIdcVoucherCanReview)->isChecked());
    EXPECT_TRUE(Keys(list).empty());
    // The second click clears the box again, which brings the rows back for the selection below
    // and explains the two "0" settings after OK.
    dialog.control<QCheckBox>(res::kIdcVoucherCanCancel)->click();

    list.SelectItems({"01_0001", "01_0002"});
    dialog.OnCommand(res::kIdOk);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The keys are joined without a separator, the last selected row first.
    EXPECT_EQ(settings[settingSelection], "01_000201_0001");
    EXPECT_EQ(settings[settingCanCancel], "0");
    EXPECT_EQ(settings[settingCanReview], "0");

    // Reopened, the dialog selects the keys it stored.
    CZwPzListDlg again(&db, settings, 0);
    again.show();
    EXPECT_EQ(again.List().GetSelectedCount(), 2);
    again.List().ClearSelection();
    // Cancelling stores the selection as well: the emptied one replaces the two keys kept before.
    again.reject();
    EXPECT_EQ(settings[settingSelection], "");
    // The keys differ in length, so cutting at a fixed width would not do; here 01_0002 is
    // followed by the shorter 01_记01.
    EXPECT_EQ(SplitVoucherKeys("01_000201_记01"), (Strings{"01_0002", "01_记01"}));
}

TEST_F(PzListTest, TheVoucherTemplateOpensTheListAsItWasLeft) {
    // The choices are kept in the settings database between openings, so it has to be open before
    // the template is used.
    ASSERT_TRUE(app.OpenSettingsDatabase(set.folder() + "/drov.PST"));
    LogOn("102");
    Voucher("01", "0001");
    Voucher("02", "0001");
    const LedgerTemplateRow& row = CZwDataType::TemplateRows().front();
    ASSERT_EQ(row.module, 100);
    std::unique_ptr<CKwDocTemplate> vouchers = MakeVoucherTemplate(row);
    vouchers->AddFormItem(0, std::string(row.name), std::string(row.title), row.noNew,
                          std::string(row.permission), row.icon);
    // Does not return until the list dialog has ended, so the handler that answers the dialog has
    // to be installed before each call.
    const auto open = [&] { return vouchers->OpenFormItem(vouchers->Items().front(), 1, true, false); };

    test::answerModal<CZwPzListDlg>([](CZwPzListDlg& dialog) {
        auto* month = dialog.control<QComboBox>(res::kIdcVoucherMonth);
        month->setCurrentIndex(0);
        // Qt emits activated for a user's choice, not for setCurrentIndex, so the signal is sent
        // by hand. Index 0 stands for all months, stored as an empty string, and brings 02_0001
        // into the list before it is selected.
        emit month->activated(0);
        dialog.List().SelectItems({"02_0001"});
        dialog.OnCommand(res::kIdOk);
    });
    CKwDoc* opened = open();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(dynamic_cast<CKwzwpzDoc&>(*opened).m_Head.Key(), "02_0001");
    opened->OnCloseDocument();
    // The window goes before the template that owns the closed document.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Read back from the database under module 100, the number asserted for the template row, to
    // show that the choices outlive the closed dialog and document.
    Strings stored;
    LoadFormSettings(app.GetSettingsDatabase(), 100, 0, stored);
    ASSERT_EQ(stored.size(), 14u);
    EXPECT_EQ(stored[settingMonth], "");
    EXPECT_EQ(stored[settingSelection], "02_0001");

    Strings shown;
    int selected = 0;
    test::answerModal<CZwPzListDlg>([&](CZwPzListDlg& dialog) {
        shown = Keys(dialog.List());
        selected = dialog.List().GetSelectedCount();
        dialog.reject();
    });
    open();
    // Both months are listed and one row is selected, so the second opening took over the empty
    // month as well as the selected key.
    EXPECT_EQ(shown, (Strings{"01_0001", "02_0001"}));
    EXPECT_EQ(selected, 1);
}

TEST_F(PzListTest, AFirstOpeningProposesTheBooksCurrentMonth) {
    LogOn("102");
    Sql("Update SysTab Set MM=1");  // January closed: February is the month being kept
    // An empty vector means the list has never been opened; RunVoucherListDialog fills it in, and
    // the values remain even though the dialog is cancelled.
    Strings first;
    test::answerModal<CZwPzListDlg>([&](CZwPzListDlg& dialog) { dialog.reject(); });
    ASSERT_EQ(RunVoucherListDialog(&db, first, 1), QDialog::Rejected);
    ASSERT_FALSE(first.empty());
    // The open month is the closed one plus one: MM 1 gives "02". The proposed date falls in the
    // same month, 200602.
    EXPECT_EQ(first[settingMonth], "02");
    EXPECT_EQ(first[settingDate].substr(0, 6), "200602");
    Sql("Update SysTab Set MM=12");  // every month closed: the last one
    // 12 plus one would give month 13; the result stays at 12.
    EXPECT_EQ(BooksOpenMonth(&db), 12);
}

// A list left on February reopens on the open month once February is closed; a list of every month,
// or one on a month still open, reopens as it was left.
TEST_F(PzListTest, AListLeftOnAMonthClosedSinceReopensOnTheOpenMonth) {
    LogOn("102");
    // Only the first case moves: 02 is not after closed month 10, so 10 + 1 = 11 is shown. 12 and
    // 11 lie after 10, and 02 lies after 1. In the last case the year is fully closed, no open
    // month is left to move to, and 02 stays.
    const struct {
        const char *left, *shown;
        int closed;
    } cases[] = {{"02", "11", 10}, {"", "", 10},    {"12", "12", 10},
                 {"11", "11", 10}, {"02", "02", 1}, {"02", "02", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + " with " + std::to_string(c.closed) + " closed");
        Sql("Update SysTab Set MM=" + std::to_string(c.closed));
        Strings settings;
        // Brings the empty vector to its full length before the month is overwritten; indexing it
        // earlier would be out of range.
        EnsureVoucherListSettings(settings, kPzListSettingCount, 2006, 1);
        settings[settingMonth] = c.left;
        // A value no case expects: if the dialog never appeared, an empty start value would let
        // the case of all months pass.
        std::string shown = "?";
        test::answerModal<CZwPzListDlg>([&](CZwPzListDlg& dialog) {
            shown = dialog.control<QComboBox>(res::kIdcVoucherMonth)->currentText().toStdString();
            dialog.reject();
        });
        ASSERT_EQ(RunVoucherListDialog(&db, settings, 1), QDialog::Rejected);
        EXPECT_EQ(shown, c.shown);
        // The corrected month is written back although the dialog was cancelled.
        EXPECT_EQ(settings[settingMonth], c.shown);
    }
}

}  // namespace
}  // namespace vouchertest
