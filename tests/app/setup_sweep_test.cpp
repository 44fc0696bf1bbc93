// Every window or command that writes a set-up table, and one table over them: operator A's window has
// read a row, operator B changes, deletes or recodes it on a connection of his own, then A saves or
// deletes. A is told what B did, and the file keeps what B left; with B idle A's save goes in. The
// list of commands is checked against the menus the program builds, so a command added to a menu
// without a place here fails.
#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "admin/data_check.h"
#include "admin/data_check_dlg.h"
#include "admin/special_print.h"
#include "common/operator_rights.h"

#include "core/loaded_copy.h"
#include "core/store_refusal.h"
#include "core/sys_cs_row.h"
#include "fixtures/catalogue_lists_test.h"
#include "fixtures/program_test.h"
#include "generator/inventory_code_dlg.h"
#include "generator/inventory_file.h"

#include "generator/inventory_list_dlg.h"
#include "generator/inventory_records.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ledger/account_subject_dlg.h"

#include "ledger/currency_store.h"
#include "ledger/entry_template.h"
#include "ledger/entry_type.h"
#include "ledger/ledger_setup_menu.h"
#include "ledger/rate_dlg.h"
#include "ledger/voucher_class.h"
#include "platform/database.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_setup_menu.h"

#include "reports/bb_catalog.h"
#include "reports/kwbb_catalog_tree.h"
#include "res/admin_ids.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"
#include "res/ledger_setup_dlg_ids.h"
#include "res/menu_ids.h"
#include "res/project_ids.h"
#include "res/report_ids.h"
#include "res/voucher_ids.h"
#include "shell/menu_table.h"
#include "shell/operator_store.h"
#include "ui/dialog_fixture.h"
#include "ui/kw_edit.h"

namespace {

// ---- The list: every command of the program's menus, with the rows of the table below that cover
// the set-up tables it writes, or why it writes none a window showed before.

struct Command {
    // Compared with the ids gathered from the menus. An id missing from this list fails the first
    // test; an id listed here that no menu carries passes unnoticed.
    int id;
    const char* caption;
    const char* writes;  // the window and store, or why no row: "—: ..."
    // Names of entries in the table of the sweep test, spelled exactly as Window::name. The end of
    // that test looks each one up, so renaming an entry there means renaming it here too. An empty
    // list claims no coverage, and the text beside it says why.
    std::vector<const char*> rows;
};

// The list is built on the first call and shared by both tests that read it: one compares the ids
// with the menus, the other compares the row names with the table. A new menu command needs an
// entry here, and if it edits or deletes a row that a window showed before, a matching Window
// entry for the names in its rows.
const std::vector<Command>& Commands() {
    using namespace res;
    static const std::vector<Command> commands = {
        // 系统(&X)
        {kCmdLogOn, "操作环境注册 ...", "—: the log-on", {}},
        {kCmdOperators,
         "操作员及操作权限 ...",
         "COperatorDlg, COperatorEditDlg: COperatorStore::Modify / Delete; rights: SetPermission (refused "
         "for an "
         "operator gone meanwhile, tests/shell operator_store_test)",
         {"操作员 修改", "操作员 删除"}},
        {kCmdPassword, "设置或更改口令", "—: the operator's own password, COperatorStore::SetPassword", {}},
        {kCmdNewYearFile, "建立新年度数据文件 ...", "—: makes a new year file", {}},
        {kCmdYearFileInfo,
         "年度文件信息 ...",
         "CYearFileInfoDlg: SYSTAB as loaded (tests/admin year_file_info_dlg_test)",
         {}},
        {kCmdYearEndTransfer, "年末转账...", "—: carries last year's file, shows no row to edit", {}},
        {kCmdBusinessMonth,
         "设置业务月 ...",
         "CBusinessMonthDlg: SysCsTab 4 as loaded (tests/admin business_month_test)",
         {}},
        {kCmdCalculator, "计算器(D)...", "—", {}},
        {kCmdViewLog, "查看日志 ...", "—: reads the log", {}},
        {kCmdBackup, "数据备份 ...", "—: copies the file", {}},
        {kCmdRestore, "数据恢复 ...", "—: replaces the whole file", {}},
        {kCmdCompactDataFile, "整理当前年度数据文件", "—: compacts the file", {}},
        {kCmdCompactLogFile, "整理当前年度日志文件", "—: compacts the log", {}},
        {kCmdDataCheck,
         "数据关系检测...",
         "CDataCheckTopicDlg, CDataCheckList: SaveCheckTopic / DeleteCheckTopic; 变量: CVarTableDlg",
         {"数据关系检测主题 修改", "数据关系检测主题 删除"}},
        {kCmdSpecialPrint,
         "特殊打印设置 ...",
         "CPrintFieldEditDlg: SavePrintField; CPrintFieldList: DeletePrintField",
         {"特殊打印字域 修改", "特殊打印字域 删除"}},
        {kCmdSqlMaintain, "SQL语言数据维护 ...", "—: the user's own statements", {}},
        {kCmdExportInterface, "导出标准接口数据 ...", "—: writes a folder", {}},
        {kCmdImportInterface, "导入标准接口数据 ...", "—: replaces the whole year", {}},
        // 文件, 查看, 帮助
        {kCmdFileNew,
         "新建(&N)",
         "—: the tab's new document (报表: a new catalogue row, one per number)",
         {}},
        {kCmdFileOpen, "打开(&O)...", "—", {}},
        {kCmdPrintSetup, "打印设置(&R)...", "—: the printer", {}},
        {kCmdExit, "退出(&X)", "—", {}},
        {kBarToolBar, "工具栏(&T)", "—", {}},
        {kBarStatusBar, "状态栏(&S)", "—", {}},
        {kBarTemplateBox, "模板框(&G)", "—", {}},
        {kBarInfoBox, "信息框(&I)", "—", {}},
        {kCmdHelp, "帮助主题(&H)", "—", {}},
        {kCmdAbout, "关于本软件(&A)...", "—", {}},
        {kCmdChangeBackground, "改变框架背景图案...", "—: the program's settings", {}},
        // 设置(&S) of the ledger
        {kCmdAccounts,
         "会计科目(&S)...",
         "CZwSubtEditDlg: CZwSubtEdit::SaveChanged; CZwSubtDlg 删除: DeleteAsShown",
         {"会计科目 修改", "会计科目 删除"}},
        {kCmdOpeningBalances,
         "年初科目余额...",
         "openings as loaded (tests/ledger opening_balance_test)",
         {}},
        {kCmdCurrencies,
         "外币科目设置...",
         "CZwCurrencyList, CZwCurrencyEditDlg: UpdateCurrency / DeleteCurrency; CZwRateEditDlg: ReplaceRate; "
         "CZwRateList: DeleteRate",
         {"外币 修改", "外币 删除", "汇率 修改", "汇率 删除"}},
        {kCmdEntryTypes,
         "分录类型 ...",
         "CEntryTypeDlg: CEntryType::Update / Delete",
         {"分录类型 修改", "分录类型 删除"}},
        {kCmdVoucherClasses,
         "凭证分类设置...",
         "RunVoucherClasses: RenameVoucherClass / DeleteVoucherClass",
         {"凭证类别 修改", "凭证类别 删除"}},
        {kCmdEntryTemplates,
         "分录模板...",
         "CZwTemplateDlg: UpdateAutDir / DeleteAutDir / UpdateAutCer / DeleteAutCer",
         {"分录模板 修改", "分录模板 删除", "模板分录 修改", "模板分录 删除"}},
        {kCmdTemplateVariables,
         "分录模板变量表...",
         "CVarTableDlg: KWVAR as loaded (tests/admin var_table_dlg_test)",
         {}},
        {kCmdGeneratorSources, "凭证生成器的数据源文件", "—: names the inventory file", {}},
        {kCmdGeneratorLinks,
         "凭证生成器的数据关联",
         "CPzMakerLinkEditDlg: relations as loaded (tests/generator relations_test); its 浏览 opens CChDlg, "
         "CChEditDlg: UpdateGdLib / DeleteGdLib and CAcctListDlg, CAcctEditDlg: UpdateMoneyDir / "
         "DeleteMoneyDir; CStoreQueryDlg, CFrdSelectDlg (their edit CInventoryEntryDlg: ModifyAsLoaded, "
         "tests/generator): DeleteAsShown",
         {"仓库 修改", "仓库 删除", "货币资金帐户 修改", "货币资金帐户 删除", "存货目录 删除",
          "往来客户 删除"}},
        {kCmdSelectGenerator, "选择当前在使用凭证生成器", "—: picks the generator in use", {}},
        {kCmdReviewVouchers, "凭证复核登账", "—: the voucher window's", {}},
        {kCmdCancelReview, "取消凭证复核", "—: the voucher window's", {}},
        {kCmdExchangeCarry, "结转汇兑损益", "—: makes a voucher", {}},
        {kCmdVoucherGenerator, "凭证生成器...", "—: makes a voucher", {}},
        {kCmdNextNumber, "产生最大凭证号", "—", {}},
        {kCmdFirstFreeNumber, "产生连续凭证号", "—", {}},
        {kCmdCloseMonth, "结账...", "—: closes a month", {}},
        {kCmdDepreciationVoucher, "计提固定资产折旧...", "—: makes a voucher", {}},
        // 分项目、单位核算
        {kCmdProjectSubjects,
         "项目科目 ...",
         "CCkKmEditDlg: ModifyAsLoaded (tests/projects); CCkKmDlg 删除: DeleteAsShown",
         {"项目科目 删除"}},
        {kCmdUnits, "单位或部门 ...", "CCkDwDlg: units as loaded (tests/projects ck_dw_test)", {}},
        {kCmdAccountingModes,
         "设置核算模式 ...",
         "CCkModeEditDlg, CCkModeList 删除 (UnbindSubject): an account's mode in SUBT, not yet compared with "
         "what "
         "the list showed",
         {}},
        {kCmdFirstProjectOpening, "按第一项目录入期初余额 ...", "openings (tests/projects)", {}},
        {kCmdSecondProjectOpening, "按第二项目录入期初余额 ...", "openings (tests/projects)", {}},
        {kCmdUnitOpening, "按单位录入期初余额 ...", "openings (tests/projects)", {}},
        {kCmdConvertSubAccounts, "将会计科目的子目项目化或单位化 ...", "—: converts accounts", {}},
        {kCmdCancelAccountingMode, "撤销会计科目的分项目、单位核算模式 ...", "—: converts accounts", {}},
        {kCmdReportOut, "报出数据 ...", "—: writes a file", {}},
        {kCmdLoadReportedData, "载入报入数据 ...", "—: loads another unit's data", {}},
        {kCmdReportedDataManagement, "报入数据管理 ...", "—: another unit's data", {}},
        // The 报表 tab's catalogue tree
        {kCmdMonthSubTables, "产生当前报表的月子表", "—: adds rows", {}},
        {kCmdQuarterSubTables, "产生当前报表的季子表", "—: adds rows", {}},
        {kCmdUnitSubTables, "产生当前报表的单位子表", "—: adds rows", {}},
        {kCmdRenameModule, "修改模块标签标题 ...", "—: the program's settings", {}},
        {kCmdOpenReportFiles, "用文件对话框打开 ...", "—", {}},
        {kCmdOpenByGroup, "用报表(文件)组打开 ...", "—", {}},
        {kCmdReportGroups,
         "报表(文件)组 ...",
         "CBbGroupDlg: groups as loaded (tests/reports report_groups_test)",
         {}},
        {kCmdReportGroupFormats,
         "报表(文件)组格式 ...",
         "CBbGroupFmtDlg: formats as loaded (tests/reports report_groups_test)",
         {}},
        {kCmdPasteSubTables, "粘贴子表结构 ...", "—: adds rows", {}},
        {kCmdRefreshView, "刷新", "—", {}},
        {kCmdExportReports, "导出报表 ...", "—", {}},
        {kCmdLoadReports, "载入报表 ...", "—: adds reports", {}},
        // The tree's list commands on a report.
        {kCmdModify, "报表 tab: 修改", "CBbNewTableDlg: CBbCatalogItem::Rename", {"报表目录 修改"}},
        {kCmdDelete, "报表 tab: 删除", "CKwbbTree: DeleteCatalogItem", {"报表目录 删除"}},
    };
    return commands;
}

// Walks a menu depth first and adds what it finds to ids, which the caller may already have filled
// from other menus. The set folds together a command that appears in several menus.
void CollectIds(std::span<const MenuItem> items, std::set<int>& ids) {
    for (const MenuItem& item : items) {
        // An item with a popup is still tested for an id of its own below, so a submenu that is
        // itself a command counts too. Items with id 0 add nothing.
        if (!item.popup.empty()) CollectIds(item.popup, ids);
        if (item.id != 0) ids.insert(item.id);
    }
}

// ---- The table.

// What A's save or delete told, "" when it was done.
using Act = std::function<std::string()>;

// A print item of the special print settings of the test's own.
constexpr int kPrintItem = 4711;

// Picks the wording of a refusal. Save or Delete decides how the sentence ends; Record or Copy
// matters just when the row is gone, where Record adds that its code may have been changed
// instead.
enum class Says { SaveRecord, SaveCopy, DeleteRecord, DeleteCopy };

// Builds the full text A must be told, so a change of wording in the program has to be made here
// as well. Expected(SaveRecord, "代码为0001的外币", true) gives "代码为0001的外币已被其他操作员删除或改了编码，不能存盘！", while
// DeleteCopy for a rate that is gone ends plainly in "已被其他操作员删除！".
std::string Expected(Says says, const std::string& what, bool gone) {
    const bool save = says == Says::SaveRecord || says == Says::SaveCopy;
    const bool coded = says == Says::SaveRecord || says == Says::DeleteRecord;
    // A row that is still there under its code was changed, and that wording is the same for
    // Record and Copy; coded is used just in the last return.
    if (!gone)
        return what + (save ? "已被其他操作员修改，不能存盘！\n请记下所作的修改，重新打开后再改。"
                            : "已被其他操作员修改，不能删除！");
    // Deletion and recoding share this text: looked up under the old code, both leave A with no
    // row, so the message names both possibilities where the row has a code that can change.
    return what + "已被其他操作员删除" + (coded ? "或改了编码" : "") + (save ? "，不能存盘！" : "！");
}

struct SetupSweep : test::CatalogueListsTest {
    // The qualified call goes straight to ProgramTest's set-up, passing over a SetUp that
    // CatalogueListsTest may define itself. The log-on follows it.
    void SetUp() override {
        ProgramTest::SetUp();
        LogOnWithCatalogueRights();
    }
    // For stores that return a bool and put their refusal on the prompt. It reads the last text
    // shown, so it depends on the prompt having been cleared after the window opened; otherwise a
    // message from the opening could pass for the refusal.
    std::string Told(bool done) { return done ? std::string() : prompt.lastText(); }
    // A code directory's 删除 of the code as the user gives it: the row selected, the question answered
    // yes. "" when the entry went; else what the directory said after the question.
    static std::function<std::string()> DeleteInDirectory(CCodeListDlg& directory, const std::string& code,
                                                          platform::ScriptedPrompt& prompt) {
        // Handles the events still waiting after show() before the list is touched.
        QApplication::processEvents();
        // Removes whatever selection the directory opened with, so that the delete applies to the
        // one code picked next.
        directory.CodeList().ClearSelection();
        // The selection is made while the window opens, before B writes, so A later deletes the
        // row as his list showed it. A count other than 1 means that the code is missing from the
        // list or is shown in another form.
        EXPECT_EQ(directory.CodeList().SelectItems({code}), 1)
            << code << " among " << directory.CodeList().GetItemCount() << " rows";
        // The closure keeps references, not ownership. The directory has to outlive it, which is
        // why callers store their shared_ptr in the same closure as the returned function.
        return [&directory, &prompt] {
            // The answer is queued inside the act, after the sweep has cleared the prompt, and
            // before the command that asks the question.
            prompt.queueAnswer(platform::Answer::Yes);
            directory.CodeList().SendCommand(res::kCmdDelete);
            // The first text is the question itself. One text therefore means that the delete went
            // through in silence, and with two or more the last is the refusal. If no question
            // came at all the result is also "", and the comparison of the file's rows or of the
            // expected message then fails.
            const std::vector<std::string> said = prompt.texts();
            return said.size() < 2 ? std::string() : said.back();
        };
    }
    // An edit dialog after its 确认: "" once it closed with the save done; else what it said, the
    // dialog still open with what the user typed.
    std::string Kept(const QDialog& edit, const std::string& typed, const char* expected) {
        // The typed text is checked just when the dialog was not accepted. Callers read the field
        // before this call, even after a successful save, so they must still hold the dialog
        // object at that point.
        if (edit.result() == QDialog::Accepted) return {};
        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(typed, expected);
        return prompt.lastText();
    }
    // For stores that hand back the refusal as a string. Taking it by reference matters: callers
    // write Told(UpdateCurrency(..., &refusal), refusal), and the text is read only once the store
    // call has filled it. A parameter taken by value could be copied while still empty, since the
    // order of evaluating arguments is not fixed.
    static std::string Told(bool done, const std::string& refusal) { return done ? std::string() : refusal; }
};

// One entry of the sweep: the row to seed, A's way of reading it and acting on it, three things B
// may do meanwhile, and what must then be in the file. The entries are filled by position, so a
// new field belongs at the end or has to be added to each of them.
struct Window {
    const char* name;
    // Chooses the file for the seed, B's statement and the read: the inventory file when true, the
    // year file when false.
    bool inInventoryFile;
    // Run in order after the tables are emptied. Empty where open stores the row itself through
    // the program's own function, as the print fields do.
    std::vector<const char*> seed;  // statements that put the row in the file
    // Called once per pass, after the seed and before B writes. The Act it returns runs after B,
    // so it must carry its own copy of what was read or keep the dialog alive; reading the row
    // again inside the Act would show it B's state and defeat the test.
    std::function<Act()> open;      // reads the row as the window does; answers its save or delete
    // Alters a column other than the code, so the row is still found and has to be recognised as
    // different from the one A loaded.
    const char* change;             // B's statements
    const char* erase;
    // Moves the row to another code. A's save or delete under the old code must be refused and
    // must not touch the row under its new one.
    const char* recode;
    // Joins the columns that show both the code and the edited value. The result has one piece per
    // row, each ended by ";", so "5/月报;5/4A改;" stands for two rows.
    const char* read;  // the rows in the file
    // What read gives after A acted with B idle. "" means no row is left; nullptr means that the
    // stored text is not spelled out and merely has to differ from what it was before.
    const char* afterA;
    Says says;
    // The subject that opens the refusal, as the store words it, quotation marks included.
    std::string what;
};

TEST_F(SetupSweep, EveryCommandOfTheMenusIsListed) {
    std::set<int> ids;
    CollectIds(MainMenu(), ids);
    CollectIds(FrameContextMenu(), ids);
    CollectIds(LedgerMenu(), ids);
    CollectIds(ProjectLedgerMenu(), ids);
    // The report tree's commands come as plain ids rather than as menu items, so they join the set
    // without CollectIds.
    for (int id : CKwbbTree::OwnCommands())
        ids.insert(id);
    std::set<int> listed;
    for (const Command& command : Commands())
        listed.insert(command.id);
    // EXPECT rather than ASSERT, so one run names all the commands that lack an entry.
    for (int id : ids)
        EXPECT_TRUE(listed.contains(id)) << "command " << id << " is in a menu but not in the set-up list";
}

// Each entry runs four times, with B idle, changing, deleting and recoding. A pass empties the
// tables, seeds, opens A's window, lets B write, then runs A's act and compares both the message
// and the rows. The idle pass matters as much as the others: without it a store that refused
// everything would pass.
TEST_F(SetupSweep, AnotherOperatorsChangeDeletionOrRecodingMeanwhileIsRefused) {
    // Plain pointers, copied into the acts by their [=] captures. The opening lambdas capture by
    // reference and are valid only while this test runs.
    CDaoDatabase* db = year;
    CDaoDatabase* inv = inventory.get();
    const std::vector<Window> windows = {
        {"外币 修改",
         false,
         {"Insert Into Wbt(WNO,NA,HO) Values('0001','美元','')"},
         [&]() -> Act {
             // The table was emptied and seeded with one row, so the first item of the list is the
             // row under test.
             CurrencyList shown;
             GetCurrencies(shown, db);
             // The loaded row is copied into the closure. It stays as A saw it when B writes, and
             // its address goes to the store as the state to compare the file with.
             return [=, loaded = shown.at(0)] {
                 std::string refusal;
                 // A sends a new name under the old code. When B has moved the row to 0009 nothing
                 // is found under 0001, and the message is the one for a deleted or recoded row.
                 return Told(UpdateCurrency("0001", {"0001", "A改", ""}, db, &loaded, &refusal), refusal);
             };
         },
         "Update Wbt Set NA='B改'",
         "Delete From Wbt",
         "Update Wbt Set WNO='0009'",
         "Select WNO||NA From Wbt",
         "0001A改;",
         Says::SaveRecord,
         "代码为0001的外币"},
        {"外币 删除",
         false,
         {"Insert Into Wbt(WNO,NA,HO) Values('0001','美元','')"},
         [&]() -> Act {
             CurrencyList shown;
             GetCurrencies(shown, db);
             return [=, loaded = shown.at(0)] {
                 std::string refusal;
                 // The delete also takes the loaded row: the code alone would let A remove a
                 // currency whose name B had just changed.
                 return Told(DeleteCurrency("0001", db, &loaded, &refusal), refusal);
             };
         },
         "Update Wbt Set NA='B改'",
         "Delete From Wbt",
         "Update Wbt Set WNO='0009'",
         "Select WNO||NA From Wbt",
         "",
         Says::DeleteRecord,
         "代码为0001的外币"},
        {"汇率 修改",
         false,
         {"Insert Into Wbr(WNO,T,MY1,MY2) Values('0001','20241201',1,7.22)"},
         [&]() -> Act {
             RateList shown;
             GetRates("0001", shown, db);
             // The dialog is held by shared_ptr because an Act is a std::function, which needs a
             // callable that can be copied.
             auto edit = std::make_shared<CZwRateEditDlg>(db, "0001", shown.at(0), false);
             edit->show();
             // Typed before B writes, so B's change lands while A's unsaved input is already in
             // the dialog.
             test::setEditText(*edit, res::kRateHomeEdit, "7.50");
             return [=, this] {
                 // Runs the dialog's own confirm command, so the test covers the dialog and the
                 // store behind it. On success the file reads 7.5, while after a refusal the field
                 // must still show the typed text "7.50".
                 edit->OnCommand(res::kRateEditOk);
                 return Kept(*edit, test::editText(*edit, res::kRateHomeEdit), "7.50");
             };
         },
         "Update Wbr Set MY2=7.25",
         "Delete From Wbr",
         "Update Wbr Set T='20241202'",
         "Select T||'/'||MY2 From Wbr",
         "20241201/7.5;",
         Says::SaveCopy,
         "外币0001在20241201的汇率"},
        {"汇率 删除",
         false,
         {"Insert Into Wbr(WNO,T,MY1,MY2) Values('0001','20241201',1,7.22)"},
         [&]() -> Act {
             RateList shown;
             GetRates("0001", shown, db);
             return [=, loaded = shown.at(0)] {
                 std::string refusal;
                 // A rate is found by currency and date. If B moves it to 20241202, nothing is
                 // left under 20241201, and the expected text speaks of deletion alone because the
                 // entry uses DeleteCopy.
                 return Told(DeleteRate("0001", "20241201", db, &loaded, &refusal), refusal);
             };
         },
         "Update Wbr Set MY2=7.25",
         "Delete From Wbr",
         "Update Wbr Set T='20241202'",
         "Select T||'/'||MY2 From Wbr",
         "",
         Says::DeleteCopy,
         "外币0001在20241201的汇率"},
        {"凭证类别 修改",
         false,
         {"Delete From CERCLS", "Insert Into CERCLS(CNO,NA) Values('收','收款')"},
         [&]() -> Act {
             CStr2Rec loaded;
             FindVoucherClass("收", loaded, db);
             return [=] {
                 std::string refusal;
                 // The refusal comes before the loaded row in this call, the reverse of the
                 // currency functions.
                 return Told(RenameVoucherClass("收", {"收", "A改"}, db, &refusal, &loaded), refusal);
             };
         },
         "Update CERCLS Set NA='B改'",
         "Delete From CERCLS",
         "Update CERCLS Set CNO='付'",
         "Select CNO||NA From CERCLS",
         "收A改;",
         Says::SaveRecord,
         "凭证类别“收”"},
        {"凭证类别 删除",
         false,
         {"Delete From CERCLS", "Insert Into CERCLS(CNO,NA) Values('收','收款')"},
         [&]() -> Act {
             CStr2Rec loaded;
             FindVoucherClass("收", loaded, db);
             // This function returns the message itself, with "" for a delete that was done, so no
             // Told is needed.
             return [=] { return DeleteVoucherClass(loaded, db); };
         },
         "Update CERCLS Set NA='B改'",
         "Delete From CERCLS",
         "Update CERCLS Set CNO='付'",
         "Select CNO||NA From CERCLS",
         "",
         Says::DeleteRecord,
         "凭证类别“收”"},
        {"分录类型 修改",
         false,
         {"Insert Into Flxz(KNO,NA,KNOJ,KNOD,Use0,Use1) Values('0001','销售','1001','6001','1','1')"},
         [&]() -> Act {
             CEntryType loaded;
             loaded.Load("0001", db);
             return [=, this] {
                 // The edit is made on a second copy. Changing loaded itself would give the store
                 // A's new name as the state to compare with, and the idle save would no longer
                 // match the file.
                 CEntryType edited = loaded;
                 edited.m_strName = "A改";
                 // Update leaves its refusal on the prompt, hence the Told with one argument.
                 return Told(edited.Update("0001", db, &loaded));
             };
         },
         "Update Flxz Set NA='B改'",
         "Delete From Flxz",
         "Update Flxz Set KNO='0009'",
         "Select KNO||NA From Flxz",
         "0001A改;",
         Says::SaveRecord,
         "分录类型“0001”"},
        {"分录类型 删除",
         false,
         {"Insert Into Flxz(KNO,NA,KNOJ,KNOD,Use0,Use1) Values('0001','销售','1001','6001','1','1')"},
         [&]() -> Act {
             CEntryType loaded;
             loaded.Load("0001", db);
             // Delete is called on the class with the code and the loaded copy; its refusal too is
             // read from the prompt.
             return [=, this] { return Told(CEntryType::Delete("0001", db, &loaded)); };
         },
         "Update Flxz Set NA='B改'",
         "Delete From Flxz",
         "Update Flxz Set KNO='0009'",
         "Select KNO||NA From Flxz",
         "",
         Says::DeleteRecord,
         "分录类型“0001”"},
        {"分录模板 修改",
         false,
         {"Insert Into AutDir(N,NA,bz) Values(1,'工资','0')"},
         [&]() -> Act {
             CZwTemplateHeadArray shown;
             ListAutDir(shown, db);
             return [=, loaded = shown.at(0)] {
                 LoadedCopy::State stale = LoadedCopy::State::Same;
                 // Kept as a statement of its own because the next line builds the text from
                 // stale. Inside one call's arguments the text could be made before the store had
                 // set the state.
                 const bool done = UpdateAutDir("1", {"1", "A改", 0}, db, &loaded, &stale);
                 // The text is built even when the save succeeded, and Told then drops it. The
                 // last argument is false for a save and true for a delete.
                 return Told(done, StaleTemplateText(stale, "1", false));
             };
         },
         "Update AutDir Set NA='B改'",
         "Delete From AutDir",
         "Update AutDir Set N=9",
         "Select N||NA From AutDir",
         "1A改;",
         Says::SaveRecord,
         "分录模板1"},
        {"分录模板 删除",
         false,
         {"Insert Into AutDir(N,NA,bz) Values(1,'工资','0')"},
         [&]() -> Act {
             CZwTemplateHeadArray shown;
             ListAutDir(shown, db);
             return [=, loaded = shown.at(0)] {
                 LoadedCopy::State stale = LoadedCopy::State::Same;
                 const bool done = DeleteAutDir("1", db, &loaded, &stale);
                 // Same two steps as the save: the store sets stale first, then true asks for the
                 // delete wording.
                 return Told(done, StaleTemplateText(stale, "1", true));
             };
         },
         "Update AutDir Set NA='B改'",
         "Delete From AutDir",
         "Update AutDir Set N=9",
         "Select N||NA From AutDir",
         "",
         Says::DeleteRecord,
         "分录模板1"},
        {"模板分录 修改",
         false,
         {"Insert Into AutDir(N,NA,bz) Values(1,'工资','0')",
          "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'计提','6602',0,'100','')"},
         [&]() -> Act {
             CZwTemplateLineArray shown;
             // Lists the lines of template 1. The seed puts one line in it, so the first is the
             // line under test.
             ListAutCer("1", shown, db);
             return [=, loaded = shown.at(0)] {
                 CZwTemplateLine edited = loaded;
                 // A edits the summary while B's change goes to FML. The save must still be
                 // refused, because the comparison covers the row and not just the column A
                 // touched. With B idle the result is "1A改100;", so the formula A left alone
                 // survives.
                 edited.m_strSummary = "A改";
                 LoadedCopy::State stale = LoadedCopy::State::Same;
                 const bool done = UpdateAutCer("1", "1", edited, db, &loaded, &stale);
                 return Told(done, StaleTemplateLineText(stale, "1", "1", false));
             };
         },
         "Update AutCer Set FML='200'",
         "Delete From AutCer",
         "Update AutCer Set RN=9",
         "Select RN||MRY||FML From AutCer",
         "1A改100;",
         Says::SaveRecord,
         "模板1的分录1"},
        {"模板分录 删除",
         false,
         {"Insert Into AutDir(N,NA,bz) Values(1,'工资','0')",
          "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'计提','6602',0,'100','')"},
         [&]() -> Act {
             CZwTemplateLineArray shown;
             ListAutCer("1", shown, db);
             return [=, loaded = shown.at(0)] {
                 LoadedCopy::State stale = LoadedCopy::State::Same;
                 const bool done = DeleteAutCer("1", "1", db, &loaded, &stale);
                 return Told(done, StaleTemplateLineText(stale, "1", "1", true));
             };
         },
         "Update AutCer Set FML='200'",
         "Delete From AutCer",
         "Update AutCer Set RN=9",
         "Select RN||MRY||FML From AutCer",
         "",
         Says::DeleteRecord,
         "模板1的分录1"},
        {"会计科目 修改",
         false,
         {"Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
          "Values('6602','管理费用',1,'0','0','','0',0,0,'','','')"},
         [&]() -> Act {
             CZwSubt loaded(CZwSubt::ledgerMode);
             // The code has to be set before Load, which looks the account up by it.
             loaded.SetCode("6602");
             loaded.Load(db, scopeSelf);
             return [=, this] {
                 // code and focus are there because SaveChanged takes them; the test looks at
                 // neither.
                 std::string code;
                 bool focus = false;
                 const CZwSubtEdit edit(CZwSubt::ledgerMode, db);
                 // The code fields still give 6602, so this save changes the name alone, and the
                 // idle pass expects "6602A改;".
                 return Told(edit.SaveChanged("6602", {.sPrefix = "", .sLevel = "6602", .sName = "A改"}, code,
                                              focus, &loaded));
             };
         },
         "Update SUBT Set NA='B改'",
         "Delete From SUBT",
         "Update SUBT Set KNO='6609'",
         "Select KNO||NA From SUBT",
         "6602A改;",
         Says::SaveRecord,
         "“6602”"},
        {"数据关系检测主题 修改",
         false,
         {"Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9005,1,'平衡','a-b')"},
         [&]() -> Act {
             // Opens topic 1 for editing; the test of new rows below passes true and 0 to the same
             // constructor for a new topic.
             auto edit = std::make_shared<CDataCheckTopicDlg>(db, false, 1);
             edit->show();
             edit->TopicEdit().setText(QStringLiteral("A改"));
             return [=, this] {
                 // accept() is called directly in place of a click on the confirm button. If the
                 // save is refused the dialog must not close, which Kept checks.
                 edit->accept();
                 return Kept(*edit, edit->TopicEdit().text().toStdString(), "A改");
             };
         },
         "Update SysCsTab Set CsVal='b-a' Where Cs=9005",
         "Delete From SysCsTab Where Cs=9005",
         "Update SysCsTab Set CsN=9 Where Cs=9005",
         "Select CsN||CsNa||CsVal From SysCsTab Where Cs=9005",
         "1A改a-b;",
         Says::SaveRecord,
         "数据关系检测主题“1”"},
        {"数据关系检测主题 删除",
         false,
         {"Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9005,1,'平衡','a-b')"},
         [&]() -> Act {
             // The topics are the SysCsTab rows with Cs 9005. B's change alters CsVal, the formula
             // text, so a delete that compared the name alone would wrongly go through.
             const std::vector<CSysCsRow> shown = ReadCheckTopics(db);
             return [=, loaded = shown.at(0)] {
                 std::string refusal;
                 return Told(DeleteCheckTopic(db, loaded, refusal), refusal);
             };
         },
         "Update SysCsTab Set CsVal='b-a' Where Cs=9005",
         "Delete From SysCsTab Where Cs=9005",
         "Update SysCsTab Set CsN=9 Where Cs=9005",
         "Select CsN||CsNa||CsVal From SysCsTab Where Cs=9005",
         "",
         Says::DeleteRecord,
         "数据关系检测主题“1”"},
        {"仓库 修改",
         true,
         {"Insert Into GdLib(KNo,Na) Values('09','八号仓')"},
         [&]() -> Act {
             // 修改 reads the warehouse as it opens its edit.
             CStr2ArrRec before{"09", {}, {}};
             // before starts with just the code, and this call fills in the rest. The dialog then
             // gets it as the state it shows and later compares with.
             ReadGdLib("09", before, inv);
             auto edit = std::make_shared<CChEditDlg>(inv, before, false, std::vector<std::string>{});
             edit->show();
             edit->NameEdit().setText(QStringLiteral("九号仓"));
             return [=, this] {
                 // B's recoding to 08 must leave the warehouse there with its old name: A's save
                 // may neither bring back 09 nor rename 08.
                 edit->accept();
                 return Kept(*edit, edit->NameEdit().text().toStdString(), "九号仓");
             };
         },
         "Update GdLib Set Na='B仓'",
         "Delete From GdLib",
         "Update GdLib Set KNo='08'",
         "Select KNo||Na From GdLib",
         "09九号仓;",
         Says::SaveRecord,
         "仓库“09”"},
        {"仓库 删除",
         true,
         {"Insert Into GdLib(KNo,Na) Values('09','八号仓')"},
         [&]() -> Act {
             std::vector<CStr2ArrRec> shown;
             LoadGdLib(shown, inv);
             // Holds the whole record as listed, unlike the money account delete further down,
             // which passes the name alone.
             return [=, loaded = shown.at(0)] {
                 std::string refusal;
                 return Told(DeleteGdLib("09", inv, &loaded, &refusal), refusal);
             };
         },
         "Update GdLib Set Na='B仓'",
         "Delete From GdLib",
         "Update GdLib Set KNo='08'",
         "Select KNo||Na From GdLib",
         "",
         Says::DeleteRecord,
         "仓库“09”"},
        {"货币资金帐户 修改",
         true,
         {"Insert Into MoneyDir(KNo,Na,MNo) Values('0003','银行','')"},
         [&]() -> Act {
             // The dialog is given the row from the list, not one read afresh by code.
             std::vector<CMoneyDirRec> shown;
             ListMoneyDir(shown, inv);
             auto edit = std::make_shared<CAcctEditDlg>(inv, shown.at(0), false);
             edit->show();
             edit->NameEdit().setText(QStringLiteral("A改"));
             return [=, this] {
                 // As with the other dialogs, the refusal must leave the typed name in the field
                 // so the user can note it down, which is what the message asks him to do.
                 edit->accept();
                 return Kept(*edit, edit->NameEdit().text().toStdString(), "A改");
             };
         },
         "Update MoneyDir Set Na='B改'",
         "Delete From MoneyDir",
         "Update MoneyDir Set KNo='0009'",
         "Select KNo||Na From MoneyDir",
         "0003A改;",
         Says::SaveRecord,
         "账户“0003”"},
        {"货币资金帐户 删除",
         true,
         {"Insert Into MoneyDir(KNo,Na,MNo) Values('0003','银行','')"},
         [&]() -> Act {
             std::vector<CMoneyDirRec> shown;
             ListMoneyDir(shown, inv);
             return [=, loaded = shown.at(0)] {
                 std::string refusal;
                 // Just the name from the list goes to the store here, beside the code. MNo is not
                 // handed over.
                 return Told(DeleteMoneyDir("0003", inv, &loaded.Na, &refusal), refusal);
             };
         },
         "Update MoneyDir Set Na='B改'",
         "Delete From MoneyDir",
         "Update MoneyDir Set KNo='0009'",
         "Select KNo||Na From MoneyDir",
         "",
         Says::DeleteRecord,
         "账户“0003”"},
        {"报表目录 修改",
         false,
         {"Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'','月报','')",
          "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'4','四月','')"},
         [&]() -> Act {
             CBbCatalogItem shown;
             // The seed holds report 5 and its sub-table 4, and A renames the sub-table. B's
             // statements are limited to sSubNo '4', so the parent row stays in the file and must
             // come through A's act untouched.
             shown.LoadNames(5, "4", db);
             return [=, this] {
                 CBbCatalogItem renamed = shown;
                 renamed.sNa = "A改";
                 // The item built from 5 and "4" names the row to rename; shown carries the names
                 // A saw. The idle pass reads "5/月报;5/4A改;", so the parent keeps its name.
                 return Told(renamed.Rename(CBbCatalogItem(5, "4"), db, &shown));
             };
         },
         "Update bbInfo7 Set sNa='B改' Where sSubNo='4'",
         "Delete From bbInfo7 Where sSubNo='4'",
         "Update bbInfo7 Set sSubNo='9' Where sSubNo='4'",
         "Select nNo||'/'||sSubNo||sNa From bbInfo7 Order By sSubNo",
         "5/月报;5/4A改;",
         Says::SaveRecord,
         "报表“5\\4”"},
        {"报表目录 删除",
         false,
         {"Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'','月报','')",
          "Insert Into bbInfo7(nNo,sSubNo,sNa,srptNo) Values(5,'4','四月','')"},
         [&]() -> Act {
             std::vector<CBbCatalogItem> shown;
             // Reads the whole catalogue, because the delete below takes the sub-table along with
             // the report and is given the full list A saw.
             QueryCatalog("Order By nNo", shown, db);
             // An empty sub-number names the report itself. With B idle both rows go, hence the
             // empty afterA. When B has deleted just the parent, A is refused and the row of
             // sub-table 4 must still be there.
             return [=, this] { return Told(DeleteCatalogItem(5, "", db, &shown)); };
         },
         "Update bbInfo7 Set sNa='B改' Where sSubNo=''",
         "Delete From bbInfo7 Where sSubNo=''",
         "Update bbInfo7 Set nNo=9",
         "Select nNo||'/'||sSubNo||sNa From bbInfo7 Order By sSubNo",
         "",
         Says::DeleteRecord,
         "报表“5”"},
        {"会计科目 删除",
         false,
         {"Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
          "Values('6602','管理费用',1,'0','0','','0',0,0,'','','')"},
         [&]() -> Act {
             auto directory =
                 std::make_shared<CZwSubtDlg>(CZwSubt::ledgerMode, db, kCodeBrowse, "", false, false);
             directory->show();
             // remove holds a mere reference to the directory, so the shared_ptr is captured
             // beside it. Without that capture the dialog would be destroyed when open returns,
             // and the delete would run on a dead object.
             return [directory, remove = DeleteInDirectory(*directory, "6602", prompt)] { return remove(); };
         },
         "Update SUBT Set NA='B改'",
         "Delete From SUBT",
         "Update SUBT Set KNO='6609'",
         "Select KNO||NA From SUBT",
         "",
         Says::DeleteRecord,
         "“6602”"},
        {"项目科目 删除",
         false,
         {"Insert Into PRG(KNO,Na,UN) Values('101','工程','')"},
         [&]() -> Act {
             auto directory = std::make_shared<CCkKmDlg>(db, kCodeBrowse, "1", true);
             directory->show();
             // The directory is opened for "1" and lists the code without that prefix: the row
             // stored as 101 is picked as "01", while the refusal names the full “101”.
             return [directory, remove = DeleteInDirectory(*directory, "01", prompt)] { return remove(); };
         },
         "Update PRG Set Na='B改'",
         "Delete From PRG",
         "Update PRG Set KNO='109'",
         "Select KNO||Na From PRG",
         "",
         Says::DeleteRecord,
         "“101”"},
        {"存货目录 删除",
         true,
         {"Insert Into CH(CLAS,KNo,Na,IsGoods) Values(1,'01','钢材','1')"},
         [&]() -> Act {
             // Works on the inventory file. This directory lists the code as stored, so 01 is both
             // the item selected and the code in the message.
             auto directory = std::make_shared<CStoreQueryDlg>(inv, kCodeBrowse, "");
             directory->show();
             return [directory, remove = DeleteInDirectory(*directory, "01", prompt)] { return remove(); };
         },
         "Update CH Set Na='B改'",
         "Delete From CH",
         "Update CH Set KNo='09'",
         "Select KNo||Na From CH",
         "",
         Says::DeleteRecord,
         "“01”"},
        {"往来客户 删除",
         true,
         {"Insert Into Frd(CLAS,Yw,KNo,Na,IsGoods) Values(1,'1','01','甲公司','1')"},
         [&]() -> Act {
             // The 1 passed here is the CLAS value of the seeded row.
             auto directory = std::make_shared<CFrdSelectDlg>(inv, kCodeBrowse, 1, "");
             directory->show();
             return [directory, remove = DeleteInDirectory(*directory, "01", prompt)] { return remove(); };
         },
         "Update Frd Set Na='B改'",
         "Delete From Frd",
         "Update Frd Set KNo='09'",
         "Select KNo||Na From Frd",
         "",
         Says::DeleteRecord,
         "“01”"},
        {"特殊打印字域 修改",
         false,
         {},
         [&]() -> Act {
             // The row is written by SavePrintField rather than by a seed statement, so the test
             // need not know how a field's settings are packed into CsVal. B's statements spell
             // out 4711 in their text and must follow if kPrintItem changes.
             CPrintField field;
             field.number = 1000;
             field.name = "备注";
             field.x = 150;
             SavePrintField(db, kPrintItem, field, 0);
             CPrintField loaded;
             // Read back from the file, so the copy A compares with is what was really stored and
             // not the field as built above.
             loaded.Read(kPrintItem, 1000, db);
             return [=] {
                 CPrintField moved = loaded;
                 moved.x = 300;
                 // The fourth argument was 0 when the field was first stored and is 1000 here, the
                 // number of the row being replaced. A refusal arrives as a StoreRefusal, so
                 // reaching the next line means that the save was done.
                 SavePrintField(db, kPrintItem, moved, 1000, &loaded);
                 return std::string();
             };
         },
         "Update SysCsTab Set CsNa='B改' Where Cs=4711",
         "Delete From SysCsTab Where Cs=4711",
         "Update SysCsTab Set CsN=1009 Where Cs=4711",
         "Select CsN||CsNa||CsVal From SysCsTab Where Cs=4711",
         nullptr,
         Says::SaveCopy,
         "字域“备注”"},
        {"特殊打印字域 删除",
         false,
         {},
         [&]() -> Act {
             CPrintField field;
             field.number = 1000;
             field.name = "备注";
             SavePrintField(db, kPrintItem, field, 0);
             CPrintField shown;
             shown.Read(kPrintItem, 1000, db);
             return [=] {
                 // The delete is given the row's texts made from the field as A read it, not the
                 // field itself.
                 DeletePrintField(db, kPrintItem, 1000, PrintFieldRowTexts(shown));
                 return std::string();
             };
         },
         "Update SysCsTab Set CsNa='B改' Where Cs=4711",
         "Delete From SysCsTab Where Cs=4711",
         "Update SysCsTab Set CsN=1009 Where Cs=4711",
         "Select CsN||CsNa||CsVal From SysCsTab Where Cs=4711",
         "",
         Says::DeleteCopy,
         "字域“备注”"},
        {"操作员 修改",
         false,
         {"Insert Into OPR(OPNO,NA) Values('103','张三')"},
         [&]() -> Act {
             // Stands for the name in A's window. It must equal the name in the seed, or the idle
             // pass would be refused too.
             const std::string shown = "张三";
             return [=, this] {
                 // The two equal codes mean that the operator keeps his number and just the name
                 // changes. The refusal has to come as a StoreRefusal; a plain return counts as
                 // done.
                 COperatorStore(app, *db).Modify("103", "103", "A改", &shown);
                 return std::string();
             };
         },
         "Update OPR Set NA='B改' Where OPNO='103'",
         "Delete From OPR Where OPNO='103'",
         "Update OPR Set OPNO='109' Where OPNO='103'",
         "Select OPNO||NA From OPR Where OPNO>'102' Order By OPNO",
         "103A改;",
         Says::SaveRecord,
         "操作员(103)"},
        {"操作员 删除",
         false,
         {"Insert Into OPR(OPNO,NA) Values('103','张三')"},
         [&]() -> Act {
             return [=, this] {
                 // A false result gives "refused", which matches no expected text. Both a failed
                 // idle delete and a refusal without its message therefore show up as failures.
                 return COperatorStore(app, *db).Delete("103", "张三") ? std::string() : "refused";
             };
         },
         "Update OPR Set NA='B改' Where OPNO='103'",
         "Delete From OPR Where OPNO='103'",
         "Update OPR Set OPNO='109' Where OPNO='103'",
         "Select OPNO||NA From OPR Where OPNO>'102' Order By OPNO",
         "",
         Says::DeleteRecord,
         "操作员(103)"},
    };
    // Year file tables emptied before each pass, so that a row B recoded in one pass, such as
    // 0009, cannot be met in the next. A table seeded by a new entry must be cleared here or
    // below.
    const std::vector<const char*> tables = {"Wbt",    "Wbr",    "CERCLS", "Flxz",
                                             "AutDir", "AutCer", "SUBT",   "bbInfo7"};
    for (const Window& window : windows) {
        for (const char* b : {"", window.change, window.erase, window.recode}) {
            SCOPED_TRACE(std::string(window.name) + " / B: " + b);
            for (const char* table : tables)
                Run(db, std::string("Delete From ") + table);
            // SysCsTab is shared by many settings, so just the rows of the check topics and of the
            // test's print item are removed.
            Run(db, "Delete From SysCsTab Where Cs=9005 Or Cs=" + std::to_string(kPrintItem));
            Run(db, "Delete From PRG");
            // Operators with codes up to 102 stay. The read statements of the operator entries use
            // the same limit, so those operators do not appear in the result.
            Run(db, "Delete From OPR Where OPNO>'102'");
            Run(inv, "Delete From GdLib");
            Run(inv, "Delete From MoneyDir");
            Run(inv, "Delete From CH");
            Run(inv, "Delete From Frd");
            CDaoDatabase* file = window.inInventoryFile ? inv : db;
            for (const char* sql : window.seed)
                Run(file, sql);
            // A has read his row from here on; B's write must come after this line.
            const Act act = window.open();
            if (*b) {
                // A separate connection to the same file, closed at the end of the block, before A
                // acts. A is thus refused because the row differs, not because B still holds the
                // file.
                platform::Database other(file->name());
                other.execute(b, platform::dbFailOnError);
            }
            // Taken after B's write and before A's act. This is the state that must survive a
            // refusal, and in the idle pass it is the row as it was seeded.
            const std::string held = Joined(file, window.read);
            // Drops what was said while the window opened, so that the text read later comes from
            // A's act.
            prompt.clear();
            std::string told;
            // Stores refuse in different ways: a returned text, a message on the prompt or a
            // StoreRefusal. Catching the last here brings them all into told.
            try {
                told = act();
            } catch (const StoreRefusal& refusal) {
                told = refusal.what();
            }
            if (!*b) {
                EXPECT_EQ(told, "");
                if (window.afterA)
                    EXPECT_EQ(Joined(file, window.read), window.afterA);
                else
                    EXPECT_NE(Joined(file, window.read), held);
                continue;
            }
            // Compares addresses, not text: b is a copy of one of the entry's own pointers, so it
            // equals change just in that pass. The deletion and recoding passes both count as
            // gone.
            EXPECT_EQ(told, Expected(window.says, window.what, b != window.change));
            // A refused act must leave no trace, neither half a save nor a row put back under the
            // old code.
            EXPECT_EQ(Joined(file, window.read), held);
        }
    }
    // Every row the list names is in the table.
    std::set<std::string> names;
    // Guards the link from the command list to the table. It works one way: an entry that no
    // command names is not reported.
    for (const Window& window : windows)
        names.insert(window.name);
    for (const Command& command : Commands())
        for (const char* row : command.rows)
            EXPECT_TRUE(names.contains(row)) << command.caption << ": " << row;
}

// Two operators add the same number at once: B's unit of work holds the file with his row in it while
// A confirms; A waits, is told, and the file holds B's row alone.
TEST_F(SetupSweep, TwoNewRowsOfOneNumberStoreOne) {
    CDaoDatabase* db = year;
    CDaoDatabase* inv = inventory.get();
    for (const char* sql : {"Delete From Wbt", "Delete From Wbr", "Delete From SysCsTab Where Cs=9005"})
        Run(db, sql);
    for (const char* sql : {"Delete From GdLib", "Delete From MoneyDir"})
        Run(inv, sql);
    // A named constant because the check at the end compares this pointer, not the characters; the
    // entry for the topic must use the constant itself.
    static constexpr const char* kTopic = "数据关系检测主题 新增";
    // read and stored show that B's row alone is there at the end; the values A sends differ from
    // B's, so an overwrite would be seen as well as a second row.
    const struct {
        const char* name;
        bool inInventoryFile;
        const char* b;
        std::function<std::function<std::string()>()> open;  // A's window, opened before B's row
        const char* read;
        const char* stored;
    } cases[] = {
        {kTopic, false, "Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9005,1,'B','b')",
         [&] {
             // Opened while there are no topics, so number 1 is still free when A starts typing
             // and is taken by B before he confirms.
             auto edit = std::make_shared<CDataCheckTopicDlg>(db, true, 0);
             edit->show();
             edit->TopicEdit().setText(QStringLiteral("A"));
             return [=, this] {
                 edit->accept();
                 return Kept(*edit, edit->TopicEdit().text().toStdString(), "A");
             };
         },
         "Select CsN||CsNa From SysCsTab Where Cs=9005", "1B;"},
        {"汇率 新增", false, "Insert Into Wbr(WNO,T,MY1,MY2) Values('0001','20241201',1,7.25)",
         [&] {
             // No window here: the act calls the store's insert directly, and since a failed
             // insert returns just false, "refused" stands in for a message.
             return [=]() -> std::string {
                 return InsertRate("0001", {"20241201", 1, 7.5}, db) ? "" : "refused";
             };
         },
         "Select T||'/'||MY2 From Wbr", "20241201/7.25;"},
        {"外币 新增", false, "Insert Into Wbt(WNO,NA,HO) Values('0001','B','')",
         [&] {
             return [=]() -> std::string { return InsertCurrency({"0001", "A", ""}, db) ? "" : "refused"; };
         },
         "Select WNO||NA From Wbt", "0001B;"},
        {"仓库 新增", true, "Insert Into GdLib(KNo,Na) Values('09','B')",
         [&] { return [=]() -> std::string {
                   // The same code 09 with the name A; if both inserts went in, or A's won, the
                   // read would not give "09B;".
                   return InsertGdLib({"09", "A", {}}, inv) ? "" : "refused";
               }; },
         "Select KNo||Na From GdLib", "09B;"},
        {"货币资金帐户 新增", true, "Insert Into MoneyDir(KNo,Na,MNo) Values('0003','B','')",
         [&] {
             return [=]() -> std::string { return InsertMoneyDir({"0003", "A", ""}, inv) ? "" : "refused"; };
         },
         "Select KNo||Na From MoneyDir", "0003B;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDaoDatabase* file = c.inInventoryFile ? inv : db;
        // A's side is ready before B's thread starts, as with a window already open when another
        // operator stores his row.
        const auto confirm = c.open();
        prompt.clear();
        // Without the latch A might confirm before B has inserted. A's row would then go in first
        // and the test would fail for want of the right order.
        std::latch holding(1);
        std::thread b([&] {
            platform::Database other(file->name());
            // The uncommitted transaction keeps B's row in place but unfinished while A tries to
            // write, the case that a simple lookup before the insert could miss.
            platform::Transaction work(other);
            other.execute(c.b, platform::dbFailOnError);
            holding.count_down();
            // Gives A time to run into the held file. A has to wait for B to finish; giving up at
            // once with a different error would not yield the expected answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            work.commit();
        });
        holding.wait();
        // Runs on the test's own thread, where the dialog was created, since Qt widgets must not
        // be used from another thread. It returns once A has been answered.
        const std::string told = confirm();
        // Joined before the checks: the thread uses locals of this loop by reference, and its
        // connection must be closed before the next case.
        b.join();
        // Just the topic case goes through a dialog that puts its own message on the prompt; the
        // others give "refused".
        EXPECT_EQ(told, c.inInventoryFile || c.name != kTopic ? "refused" : "此序号的主题已存在！");
        EXPECT_EQ(Joined(file, c.read), c.stored);
    }
}

}  // namespace
