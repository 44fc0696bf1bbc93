// The rights to the inventory file's catalogues (0701 warehouses, 0702 stock items, 0801 partners):
// granted in 系统 → 操作员及操作权限 and held by operator 102 of a new year file; with them the
// choosers add entries. Also the choosers' own menus, captions and the widths of their texts.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>

#include "common/key_press.h"
#include "common/query_rows.h"
#include "core/op_log.h"
#include "generator/inventory_code_dlg.h"
#include "generator/inventory_file.h"
#include "generator/inventory_list_dlg.h"
#include "generator/inventory_records.h"
#include "platform/scripted_prompt.h"
#include "program_fixture.h"
#include "res/command_ids.h"
#include "res/generator_ids.h"
#include "res/menu_ids.h"
#include "shell/operator_dlg.h"
#include "shell/operator_lists.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"
#include "ui/list_commands.h"

namespace {

using Strings = std::vector<std::string>;

// Separators are left out, so neighbours in the result are real commands. A text keeps its
// mnemonic and, after a tab, its shortcut, which is why the tests compare against strings such as
// "增存货(&N)\tCtrl+N".
Strings MenuTexts(const QMenu& menu) {
    Strings texts;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator()) texts.push_back(action->text().toStdString());
    return texts;
}

// Both texts must be present: a missing one gives false instead of counting as last, so one
// expectation checks presence and order together.
bool Before(const Strings& texts, const std::string& first, const std::string& second) {
    const auto a = std::ranges::find(texts, first);
    const auto b = std::ranges::find(texts, second);
    return a != texts.end() && b != texts.end() && a < b;
}

// Adds operator 103 with an empty password and no granted rights, beside the operators the base
// fixture supplies, and an inventory file holding one partner. That partner takes code 1 of kind
// 0, so the next one added there gets code 2.
struct CatalogueRights : generatortest::ProgramTest {
    void SetUp() override {
        ProgramTest::SetUp();
        set->db().execute("Insert Into OPR(OPNO,NA,PSD) Values('103','会计','')", platform::dbFailOnError);
        source = CreateInventoryFile(set->folder() + "/2006.CHD");
        source->execute("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(1,'0','1','甲','1')",
                        platform::dbFailOnError);
    }
    // Ordered by rowid, so back() is the newest note.
    Strings Log() {
        return test::ColumnValues(*app.GetLogDatabase(), "SELECT RTrim(sNote) FROM KwLog ORDER BY rowid");
    }
    // Whether the logged-on operator may add a warehouse, a stock item and a partner.
    std::vector<bool> MayAdd() {
        // The choosers are built anew on each call, so the answer belongs to the operator logged
        // on at that moment. The warehouse list is asked through its New command, the two tree
        // choosers through MayEdit().
        CChDlg warehouses(source.get(), "", 0);
        warehouses.show();
        CStoreQueryDlg stock(source.get(), kCodeBrowse, "");
        CFrdSelectDlg partners(source.get(), kCodeBrowse, 0, "");
        return {warehouses.List().IsCommandEnabled(res::kCmdNew), stock.MayEdit(), partners.MayEdit()};
    }
};

TEST_F(CatalogueRights, GrantedInTheOperatorDialogTheyLetTheChoosersAdd) {
    // Operator 102 holds one row for each of the three rights, while 103 starts without them and
    // must be refused everywhere.
    EXPECT_EQ(
        GetSqlLong(&set->db(), "Select Count(*) From PWR Where OPNO='102' And PWR In('0701','0702','0801')"),
        3);
    ASSERT_TRUE(set->logOn("103"));
    EXPECT_EQ(MayAdd(), (std::vector<bool>{false, false, false}));

    ASSERT_TRUE(set->logOn("101"));
    // The answer is queued before the command runs, because the modal dialog blocks ExecuteCommand
    // until the handler closes it.
    test::answerModalWhenIdle<COperatorDlg>([](COperatorDlg& d) {
        d.Operators().ClearSelection();
        // Rows count from 0, so this is the third operator, 103, whose rights are checked below.
        d.Operators().SelectItem(2);
        d.Tabs().setCurrentIndex(0);
        CPermissionList& rights = d.Permissions();
        QAbstractItemModel& model = *rights.CurrentView().model();
        int granted = 0;
        for (int row = 0; row < rights.GetItemCount(); ++row) {
            const std::string name = rights.GetItemText(row, 0);
            if (name != "存货存放仓库目录" && name != "存货目录" && name != "往来客户目录") continue;
            // Ticking the box through the model is what grants the right. The dialog is later left
            // with reject(), yet 103 holds the rights afterwards, so the grant does not wait for
            // an accept.
            model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole);
            ++granted;
        }
        // Catches a right missing from the list here, before it shows up as a puzzling false from
        // MayAdd().
        EXPECT_EQ(granted, 3);
        d.reject();
    });
    EXPECT_TRUE(app.ExecuteCommand(res::kCmdOperators));

    ASSERT_TRUE(set->logOn("103"));
    // The log is opened before the partner is added, so that its note can be read at the end.
    ASSERT_TRUE(CKwOpLog::Open());
    EXPECT_EQ(MayAdd(), (std::vector<bool>{true, true, true}));
    // The partner is added with the kind in its log note.
    CFrdSelectDlg partners(source.get(), kCodeBrowse, 0, "");
    test::answerModalWhenIdle<CFrdSelectDlg>([](CFrdSelectDlg& c) {
        // Each handler is queued just before the call that opens its dialog: the chooser's before
        // exec(), the entry's before SendCommand().
        test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& e) {
            e.NameEdit().setText("乙");
            e.accept();
            // After a successful add the entry dialog comes up again for the next partner; this
            // answer closes that second round, otherwise the command would not return.
            test::answerModalWhenIdle<CInventoryEntryDlg>([](CInventoryEntryDlg& again) { again.reject(); });
        });
        c.CodeList().SendCommand(res::kCmdAddStockItem);
        c.reject();
    });
    partners.exec();
    EXPECT_EQ(GetSqlText(source.get(), "Select NA||ISGOODS From Frd Where YW='0' And KNO='2'"), "乙1");
    // The note joins kind and code with an underscore: kind 0, code 2.
    EXPECT_EQ(Log().back(), "增加：0_2");
}

TEST_F(CatalogueRights, TheTreeChoosersCarryTheirAddsAndOpenAll) {
    ASSERT_TRUE(set->logOn("102"));
    CStoreQueryDlg stock(source.get(), kCodeChooseAny, "");
    stock.show();
    const Strings stockMenu = MenuTexts(stock.CodeList().ContextMenu());
    EXPECT_TRUE(Before(stockMenu, "增存货(&N)\tCtrl+N", "增类组(&Z)"));
    // The stock chooser has no open-all command, unlike the partner chooser below, even though
    // both are opened with kCodeChooseAny.
    EXPECT_EQ(std::ranges::count(stockMenu, "打开全部"), 0);
    EXPECT_GE(stock.CodeList().height(), 3 * stock.CodeList().fontMetrics().height());
    EXPECT_EQ(stock.CodeList().GetColumnFormat(3), 1);  // 参考成本 right-aligned

    CFrdSelectDlg partners(source.get(), kCodeChooseAny, 2, "");
    partners.show();
    EXPECT_EQ(partners.windowTitle().toStdString(), "往来客户目录...");
    EXPECT_EQ(partners.KindCombo().currentText().toStdString(), "零售点");
    const Strings partnerMenu = MenuTexts(partners.CodeList().ContextMenu());
    EXPECT_TRUE(Before(partnerMenu, "增客户(&N)\tCtrl+N", "增类组(&Z)"));
    EXPECT_TRUE(Before(partnerMenu, "打开全部", "打开(&O)...\tCtrl+O")) << partnerMenu.size();
    // Opening all accepts the dialog with an empty code, so a caller must tell this from a cancel
    // by the result and not by the code.
    partners.CodeList().SendCommand(res::kCmdOpenAll);
    EXPECT_EQ(partners.result(), QDialog::Accepted);
    EXPECT_EQ(partners.CurrentCode(), "");

    // Browsing, the kind can change, and each kind keeps its level.
    source->execute(
        "Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(1,'1','5','组','0'),(2,'1','5-1','戊','1')",
        platform::dbFailOnError);
    // The start code 5-1 opens the level that contains it, so CurrentCode() is the enclosing group
    // 5.
    CFrdSelectDlg browse(source.get(), kCodeBrowse, 1, "5-1");
    browse.show();
    EXPECT_EQ(browse.CurrentCode(), "5");
    browse.KindCombo().setCurrentIndex(0);
    EXPECT_EQ(browse.CodeList().GetItemText(0, 0), "1");
    // Back at kind 1 the chooser is in group 5 again, not at the top, although kind 0 was shown at
    // its own top level in between.
    browse.KindCombo().setCurrentIndex(1);
    EXPECT_EQ(browse.CurrentCode(), "5");
}

// Texts wider than their 50-byte columns: the edits take no more, the stores refuse them.
TEST_F(CatalogueRights, CatalogueTextsStayInsideTheirColumns) {
    ASSERT_TRUE(set->logOn("102"));
    // A Chinese character counts as two bytes here: 2 * 2 + 47 = 51, one more than the column
    // takes. The length of the UTF-8 string would be a different number.
    const std::string chinese = "仓库" + std::string(47, 'x');  // 51 bytes
    EXPECT_FALSE(InsertGdLib({"01", chinese, {}}, source.get()));
    EXPECT_EQ(prompt.lastText(), "名称超过50个字节，不能存盘！");
    EXPECT_FALSE(InsertMoneyDir({"0001", chinese, ""}, source.get()));
    // The name is short and only the note is too long, so the refusal shows that notes are
    // measured too.
    CFrd partner(0, "9");
    partner.SetName("乙");
    partner.IsGoods() = "1";
    partner.Note(0) = chinese;
    EXPECT_FALSE(partner.Insert(source.get(), true));
    // Counts cannot be negative, so a sum of 0 proves that none of the three tables took a row.
    EXPECT_EQ(GetSqlLong(source.get(), "Select Count(*) From GdLib") +
                  GetSqlLong(source.get(), "Select Count(*) From MoneyDir") +
                  GetSqlLong(source.get(), "Select Count(*) From Frd Where KNO='9'"),
              0);
    // A code holding a NUL byte is stored and counted as itself.
    const std::string nul(
        "0\0"
        "2",
        3);
    // The string is built with an explicit length of 3, which keeps the NUL and the 2 behind it.
    // The second insert is refused as a duplicate, and lookup and delete find the row by the whole
    // code.
    EXPECT_TRUE(InsertGdLib({nul, "库", {}}, source.get()));
    EXPECT_FALSE(InsertGdLib({nul, "库", {}}, source.get()));
    EXPECT_EQ(GetSqlLong(source.get(), "Select Count(*) From GdLib"), 1);
    EXPECT_EQ(GetGdLibIndex(nul, source.get()), 0);
    EXPECT_TRUE(DeleteGdLib(nul, source.get()));

    CChDlg warehouses(source.get(), "", 0);
    test::answerModalWhenIdle<CChDlg>([](CChDlg& c) {
        test::answerModalWhenIdle<CChEditDlg>([](CChEditDlg& e) {
            // 44 digits and three Chinese characters fill the 50 bytes; nothing more goes in.
            const std::string full = std::string(44, '0') + "仓库号";
            e.NameEdit().setText("");
            // The text already fills the column (44 + 3 * 2 = 50), so both the one-byte letter and
            // the two-byte character typed after it must be dropped.
            test::typeText(&e.NameEdit(), full + "a库");
            EXPECT_EQ(e.NameEdit().text().toStdString(), full);
            e.reject();
        });
        c.List().SendCommand(res::kCmdNew);
        c.reject();
    });
    warehouses.exec();
}

}  // namespace
