// The inventory file from the set-up menu: created where the chosen pattern points, and browsed from
// the relation dialog through the warehouse, stock, partner and money-account choosers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "generator/inventory_code_dlg.h"
#include "generator/inventory_file.h"
#include "generator/inventory_list_dlg.h"
#include "generator/pz_maker_link_dlg.h"
#include "generator/pz_maker_link_edit_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "platform/scripted_prompt.h"
#include "program_fixture.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/ledger_ids.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace {

using Strings = std::vector<std::string>;

// Only logs on the operator. The inventory file is left to MakeSource(), because the first test
// needs it to be missing.
struct Choosers : generatortest::ProgramTest {
    void SetUp() override {
        ProgramTest::SetUp();
        // Operator 102 of a new year file holds the catalogue rights.
        ASSERT_TRUE(set->logOn("102"));
    }

    // Must run before Src() or SrcText(), which use the source it opens. The codes are chosen for
    // the tests: stock group 1 with items 1-1 and 1-2, and partners of code 1 in both kind 3 and
    // kind 0.
    void MakeSource() {
        source = CreateInventoryFile(set->folder() + "/2006.CHD");
        Src("Insert Into GdLib(KNo,Na) Values('01','一库'),('02','二库')");
        // The doubled quote is SQL escaping; the stored name is 50%'s [铁]. Its quote, percent sign
        // and bracket are there for the name filter test.
        Src("Insert Into CH(CLAS,KNO,NA,ISGOODS,TAXRATE) Values(1,'1','原料','0',17),(2,'1-1','钢','1',17),"
            "(2,'1-2','50%''s [铁]','1',17)");
        Src("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(1,'3','1','车间','1'),(1,'0','1','甲','1')");
        Src("Insert Into MoneyDir(KNo,Na,MNo) Values('0001','现金','')");
    }
    void Src(const std::string& sql) { source->execute(sql, platform::dbFailOnError); }
    std::string SrcText(const std::string& sql) { return GetSqlText(source.get(), sql); }
};

TEST_F(Choosers, TheSourceDialogOffersToCreateTheMissingFile) {
    // The folder is made beforehand, so only the file itself is missing when the dialog is
    // accepted.
    ASSERT_TRUE(QDir(QString::fromStdString(set->folder())).mkdir("chd"));
    test::answerModalWhenIdle<CPzMakerSourceDlg>([](CPzMakerSourceDlg& d) {
        // The star stands for the year: in this 2006 set the pattern leads to chd/2006.CHD.
        d.Edit(0)->setText("./chd/*.CHD");
        d.accept();
        // The dialog closes on this accept, so the question about the missing file is asked and
        // answered within the call.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorSources));
    const std::string created = set->folder() + "/chd/2006.CHD";
    EXPECT_EQ(prompt.texts(), Strings{"数据文件“" + created + "”不存在，是否建立一个空的数据文件？"});
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(created)));
    CDaoDatabase made(created);
    EXPECT_TRUE(MissingInventoryParts(&made).empty());
    // The setting keeps the pattern as typed, not the path it led to.
    EXPECT_EQ(GetSqlText(&set->db(), "Select Rtrim(CsVal) From SysCsTab Where Cs=9130 And CsN=0"),
              "./chd/*.CHD");
}

// Each browse button of the relation edit opens the chooser of its category and fills its edit.
TEST_F(Choosers, BrowseButtonsOfTheRelationEditFillTheEdit) {
    MakeSource();
    // The category is a row of the relation dialog's category list and the item is the index of an
    // edit. Items start at 1 in the cases because 0 belongs to the account.
    struct Browse {
        int category;
        int item;
        std::function<void()> choose;  // answers the chooser
        std::string filled;
    };
    const std::vector<Browse> cases = {
        {0, 1,
         [] {
             // Row 1 is the second warehouse, so the edit must receive 02. The selection is
             // cleared first to leave just that row chosen.
             test::answerModalWhenIdle<CChDlg>([](CChDlg& c) {
                 c.List().ClearSelection();
                 c.List().SelectItem(1);
                 c.accept();
             });
         },
         "02"},
        {0, 2,
         [] {
             test::answerModalWhenIdle<CStoreQueryDlg>([](CStoreQueryDlg& c) {
                 c.CodeList().SelectItem(0);
                 // The top level shows only group 1. Going forward enters it and lists 1-1 and
                 // 1-2, so row 0 is then the item 1-1.
                 c.CodeList().SendCommand(res::kCmdForward);
                 ASSERT_EQ(c.CodeList().GetItemCount(), 2);
                 c.CodeList().SelectItem(0);
                 c.OpenCode();
             });
         },
         "1-1"},
        {3, 1,
         [] {
             test::answerModalWhenIdle<CFrdSelectDlg>([](CFrdSelectDlg& c) {
                 // The relation edit passes the kind on: category 3 opens the partners of kind 3,
                 // where 车间 has code 1.
                 EXPECT_EQ(c.Kind(), 3);
                 c.CodeList().SelectItem(0);
                 c.OpenCode();
             });
         },
         "1"},
        {8, 1,
         [] {
             test::answerModalWhenIdle<CAcctListDlg>([](CAcctListDlg& c) {
                 c.List().SelectItem(0);
                 c.accept();
             });
         },
         "0001"},
    };
    test::answerModalWhenIdle<CPzMakerLinkDlg>([&cases](CPzMakerLinkDlg& d) {
        for (const Browse& b : cases) {
            d.Categories().SelectItem(b.category);
            // Capturing b by reference holds because NewItem() below runs the edit dialog, and
            // with it this handler, before the loop moves on.
            test::answerModalWhenIdle<CPzMakerLinkEditDlg>([&b](CPzMakerLinkEditDlg& e) {
                // This only queues the answer for the chooser; the next line opens it. In the
                // other order the chooser would wait with nothing to close it.
                b.choose();
                // The browse buttons' ids lie three apart, starting with the account's: item 1 is
                // at +3, item 2 at +6.
                e.OnCommand(res::kGeneratorLinkAccountBrowse + 3 * b.item);
                EXPECT_EQ(e.Edit(b.item)->text().toStdString(), b.filled) << b.category;
                // Rejecting leaves no relation behind, so each case starts from a new, empty one.
                e.reject();
            });
            d.Links().NewItem();
        }
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdGeneratorLinks));
}

TEST_F(Choosers, TheStockCatalogueAddsFiltersCopiesAndPastes) {
    MakeSource();
    CStoreQueryDlg dialog(source.get(), kCodeBrowse, "1-1");
    test::answerModalWhenIdle<CStoreQueryDlg>([this](CStoreQueryDlg& c) {
        // Given an item as the start code, the chooser opens the group around it and selects the
        // item in the list.
        EXPECT_EQ(c.CurrentCode(), "1");
        EXPECT_EQ(c.CodeList().GetItemText(c.CodeList().GetFirstSelected(), 0), "1-1");
        // A new item below 1 starts from the selected one's values with the next free segment.
        test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& e) {
            // 1-1 and 1-2 are taken, so segment 3 is proposed; the edit shows only the last
            // segment, not 1-3.
            EXPECT_EQ(e.CodeEdit().text(), "3");
            EXPECT_EQ(e.NameEdit().text(), "钢");
            // Leading zeros are dropped on saving: 007 is stored as 1-7.
            e.CodeEdit().setText("007");
            e.NameEdit().setText("铜");
            // A rate just above 100 is refused: the dialog stays open with its other values and
            // can be corrected and accepted again.
            e.TaxEdit()->setText("100.002");
            e.accept();
            EXPECT_TRUE(e.isVisible());
            e.TaxEdit()->setText("13");
            e.accept();
            // The entry dialog returns for another item after the successful add, and this answer
            // ends the series.
            test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& again) { again.reject(); });
        });
        c.AddEntry(true);
        EXPECT_EQ(SrcText("Select NA||'|'||TAXRATE||'|'||ISGOODS From CH Where KNO='1-7'"), "铜|13.0|1");
        EXPECT_EQ(prompt.texts(), Strings{"税率不合理！"});
        // The name filter takes quotes and wildcards as themselves.
        for (const auto& [filter, count] : std::vector<std::pair<const char*, int>>{
                 {"%'s [", 1}, {"%", 1}, {"_", 0}, {"*", 0}, {"?", 0}, {"#", 0}, {"钢", 1}}) {
            c.NameFilter().setText(QString::fromUtf8(filter));
            EXPECT_EQ(c.CodeList().GetItemCount(), count) << filter;
        }
        // Clearing the filter brings back all items, so that 1-1 can be selected for the copy.
        c.NameFilter().setText("");
        // Copy 1-1, add the class group 2 at the top level and paste it there.
        c.CodeList().ClearSelection();
        c.CodeList().SelectItems({"1-1"});
        c.CodeList().SendCommand(res::kCmdCopy);
        // The same button goes back inside a group and closes the dialog at the top level, and its
        // caption follows. The test must therefore press it just once here.
        EXPECT_EQ(c.control(res::kTreeBack)->property("text").toString(), "&X.后退");
        c.OnCommand(res::kTreeBack);
        EXPECT_EQ(c.CurrentCode(), "");
        EXPECT_EQ(c.control(res::kTreeBack)->property("text").toString(), "&X.关闭");
        test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& e) {
            EXPECT_EQ(e.windowTitle(), "新增类组...");
            // A class group has no cost, so that edit is not created and the accessor gives null;
            // code shared by items and groups has to check it.
            EXPECT_EQ(e.CostEdit(), nullptr);
            e.NameEdit().setText("成品");
            e.accept();
            test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& again) { again.reject(); });
        });
        // With group 1 present, the new group gets code 2, which the next steps select and enter.
        c.OnCommand(res::kStockAddGroup);
        c.CodeList().ClearSelection();
        c.CodeList().SelectItems({"2"});
        c.CodeList().SendCommand(res::kCmdForward);
        EXPECT_EQ(c.CurrentCode(), "2");
        // The pasted item takes the first free code of the level now open, so the copy of 1-1
        // becomes 2-1 with its name and item mark.
        c.CodeList().SendCommand(res::kCmdPaste);
        EXPECT_EQ(SrcText("Select NA||ISGOODS From CH Where KNO='2-1'"), "钢1");
        c.reject();
    });
    dialog.exec();
}

TEST_F(Choosers, WarehousePasteStopsAtNinetyNine) {
    MakeSource();
    // Warehouse 98 leaves 99 as the only code after the highest one, so just one of the two copied
    // warehouses fits.
    Src("Insert Into GdLib(KNo,Na) Values('98','九八库')");
    CChDlg dialog(source.get(), "02");
    test::answerModalWhenIdle<CChDlg>([this](CChDlg& c) {
        EXPECT_EQ(c.List().GetItemText(c.List().GetFirstSelected(), 0), "02");
        c.List().ClearSelection();
        c.List().SelectItems({"01", "02"});
        c.List().SendCommand(res::kCmdCopy);
        c.List().SendCommand(res::kCmdPaste);
        // Pasting goes in list order: 01 is stored as 99 and 02 is left out. The three rows there
        // were plus this one make the 4 below, so the first paste is kept when the second fails.
        EXPECT_EQ(SrcText("Select Na From GdLib Where KNo='99'"), "一库");
        EXPECT_EQ(GetSqlLong(source.get(), "Select Count(*) From GdLib"), 4);
        EXPECT_EQ(prompt.texts(), Strings{"仓库代码已到99，其余仓库未能粘贴！"});
        // After 99 the proposal is 00, which the edit refuses.
        test::answerModalWhenIdle<CChEditDlg>([](CChEditDlg& e) {
            EXPECT_EQ(e.CodeEdit().text(), "00");
            e.NameEdit().setText("库");
            e.accept();
            EXPECT_TRUE(e.isVisible());
            // One digit is padded to two, 7 becoming 07. No second answer is queued after this
            // accept, because the warehouse edit does not come up again as the stock entry does.
            e.CodeEdit().setText("7");
            e.accept();
        });
        c.List().SendCommand(res::kCmdNew);
        EXPECT_EQ(SrcText("Select Na From GdLib Where KNo='07'"), "库");
        c.reject();
    });
    dialog.exec();
}

// Each directory has its own buttons: 941 opens with 1053, enters with 1054 "&I.进子目" and goes back
// with 1066; the stock catalogue 917 with 1005, 1011 "&I.进下级" and 1006.
TEST_F(Choosers, TheDirectoriesButtonsCarryTheirOwnIds) {
    MakeSource();
    // A missing button reads as "(none)", which cannot be confused with a button whose caption is
    // empty.
    const auto text = [](const CKwDlg& c, int id) {
        const QWidget* button = c.control(id);
        return button ? button->property("text").toString().toStdString() : std::string("(none)");
    };
    {
        CFrdSelectDlg dialog(source.get(), kCodeChooseAny, 0, "");
        test::answerModalWhenIdle<CFrdSelectDlg>([&](CFrdSelectDlg& c) {
            EXPECT_EQ(text(c, res::kPartnerOpen), "&O.打开");
            EXPECT_EQ(text(c, res::kPartnerEnter), "&I.进子目");
            EXPECT_EQ(text(c, res::kPartnerBack), "&X.关闭");
            // The partner chooser must not carry the stock chooser's ids nor a plain cancel
            // button, since commands are told apart by these ids.
            EXPECT_EQ(c.control(res::kTreeEnter), nullptr);
            EXPECT_EQ(c.control(res::kTreeBack), nullptr);
            EXPECT_EQ(c.control(res::kIdCancel), nullptr);
            c.CodeList().ClearSelection();
            c.CodeList().SelectItems({"1"});
            c.OnCommand(res::kPartnerOpen);
        });
        // The chosen code stays readable after the dialog has closed.
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(dialog.CurrentCode(), "1");
    }
    CStoreQueryDlg dialog(source.get(), kCodeBrowse, "");
    test::answerModalWhenIdle<CStoreQueryDlg>([&](CStoreQueryDlg& c) {
        EXPECT_EQ(text(c, res::kTreeOpen), "&O.打开");
        EXPECT_EQ(text(c, res::kTreeEnter), "&I.进下级");
        EXPECT_EQ(text(c, res::kTreeBack), "&X.关闭");
        EXPECT_EQ(c.control(res::kIdCancel), nullptr);
        // At the top level, back means close, so exec() below returns Rejected.
        c.OnCommand(res::kTreeBack);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST_F(Choosers, PartnersAndMoneyAccountsAreAddedThroughTheirEdits) {
    MakeSource();
    {
        CFrdSelectDlg dialog(source.get(), kCodeBrowse, 0, "");
        test::answerModalWhenIdle<CFrdSelectDlg>([this](CFrdSelectDlg& c) {
            test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& e) {
                EXPECT_EQ(e.CodeEdit().text(), "2");
                e.NameEdit().setText("乙");
                e.accept();
                test::answerModalWhenIdle<CInventoryEntryDlg>(
                    [](CInventoryEntryDlg& again) { again.reject(); });
            });
            c.OnCommand(res::kStockAddItem);
            // The text joins name, item mark and level: 乙, 1, 1.
            EXPECT_EQ(SrcText("Select NA||ISGOODS||CLAS From Frd Where YW='0' And KNO='2'"), "乙11");
            c.CodeList().ClearSelection();
            c.CodeList().SelectItems({"1"});
            // The copy outlives this dialog: it is pasted below from choosers opened later.
            c.CodeList().SendCommand(res::kCmdCopy);
            c.reject();
        });
        dialog.exec();
    }
    // Partners paste only into their own kind.
    Src("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) "
        "Values(1,'1','3','组','0'),(1,'0','3','组','0'),(1,'1','1','丙','1')");
    // The foreign kind 1 comes first and must leave the copy usable for kind 0. Both kinds have a
    // group 3, so the paste would find a place in either one.
    for (const int kind : {1, 0}) {
        CFrdSelectDlg dialog(source.get(), kCodeBrowse, kind, "3");
        test::answerModalWhenIdle<CFrdSelectDlg>([](CFrdSelectDlg& c) {
            // The start code 3 is itself a group at the top level, so it is only selected at first
            // and has to be entered before pasting.
            c.OnCommand(res::kPartnerEnter);
            EXPECT_EQ(c.CurrentCode(), "3");
            c.CodeList().SendCommand(res::kCmdPaste);
            c.reject();
        });
        dialog.exec();
    }
    // One row in all means the paste under kind 1 stored nothing; the row found has kind 0 and the
    // copied name 甲.
    EXPECT_EQ(SrcText("Select Count(*)||'|'||Min(YW)||'|'||Min(NA) From Frd Where KNO='3-1'"), "1|0|甲");
    CAcctListDlg dialog(source.get(), "");
    test::answerModalWhenIdle<CAcctListDlg>([this](CAcctListDlg& c) {
        test::answerModalWhenIdle<CAcctEditDlg>([](CAcctEditDlg& e) {
            EXPECT_EQ(e.CodeEdit().text(), "0002");
            // Money account codes are padded to four digits: 7 is stored as 0007.
            e.CodeEdit().setText("7");
            e.NameEdit().setText("银行");
            e.accept();
            test::answerModalWhenIdle<CAcctEditDlg>([](CAcctEditDlg& again) {
                // The next proposal follows the code just added, 0007 + 1, and does not go back to
                // the free 0002.
                EXPECT_EQ(again.CodeEdit().text(), "0008");
                again.reject();
            });
        });
        c.List().SendCommand(res::kCmdNew);
        EXPECT_EQ(SrcText("Select Na From MoneyDir Where KNo='0007'"), "银行");
        c.List().ClearSelection();
        // The list now holds 0001 and 0007, so row 1 is the new account, and its padded code is
        // what the dialog returns.
        c.List().SelectItem(1);
        c.accept();
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Code(), "0007");
}

}  // namespace
