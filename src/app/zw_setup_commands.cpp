/*
 * Supplies the command tables of the ledger's set-up menu and its project sub-menu, with the
 * functions behind their rows. A caller takes a table as a span, asks IsSetupCommandAllowed about
 * a row and then calls the row's function with the open year file. Some rows lead to adapters here
 * that open one dialog, others point straight at functions of the dialog modules. The tables are
 * constant, and these functions keep nothing between two commands.
 */
#include "app/zw_setup_commands.h"

#include <cstdio>
#include <ctime>

#include "admin/var_table_dlg.h"
#include "assets/ast_depr_voucher_dlg.h"
#include "core/root_app.h"
#include "core/store_refusal.h"
#include "generator/pz_maker_link_dlg.h"
#include "generator/pz_maker_select_dlg.h"
#include "generator/pz_maker_source_dlg.h"
#include "ledger/account_subject_dlg.h"
#include "ledger/currency_dlg.h"
#include "ledger/entry_template_dlg.h"
#include "ledger/entry_type_dlg.h"
#include "ledger/month_closing_dlg.h"
#include "ledger/template_variables.h"
#include "ledger/voucher_class_dlg.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "platform/sql_file_error.h"
#include "projects/ck_dw_dlg.h"
#include "projects/ck_km_dlg.h"
#include "projects/ck_mode_dlg.h"
#include "projects/ck_open_dlg.h"
#include "projects/ck_report_in_dlg.h"
#include "projects/ck_unit_data.h"
#include "projects/ck_unit_data_dlg.h"
#include "res/ledger_ids.h"
#include "res/project_ids.h"

namespace {

// Each dialog runs modally on the handler's stack with the open year file; its result is its own.
void OnAccounts(CDaoDatabase* db) {
    // The flag alone separates this command from the opening balances: both run the same function,
    // with false here and true there.
    RunAccountSubjects(db, false);
}

void OnOpeningBalances(CDaoDatabase* db) {
    RunAccountSubjects(db, true);
}

void OnCurrencies(CDaoDatabase* db) {
    CZwCurrencyDlg dialog(db);
    dialog.exec();
}

void OnEntryTypes(CDaoDatabase* db) {
    CEntryTypeDlg dialog(db);
    dialog.exec();
}

void OnEntryTemplates(CDaoDatabase* db) {
    CZwTemplateDlg dialog(db, false);
    dialog.exec();
}

void OnCloseMonth(CDaoDatabase* db) {
    CZwCloseMonthDlg dialog(db);
    dialog.exec();
}

void OnTemplateVariables(CDaoDatabase* db) {
    try {
        // EditTemplateVariables hands over the table and the function that saves it; the lambda
        // only puts the dialog between them. Both exceptions are caught around the whole edit, so
        // a failed load ends in a message just as a failed save does.
        EditTemplateVariables(db, [db](const CKwVarTable& table, const VarTableSave& save) {
            return RunSavingVarTableDialog(table, db->name(), nullptr, save, "分录模板变量表");
        });
    } catch (const StoreRefusal& refusal) {
        // A refusal carries a text meant for the operator, so it is shown as it stands.
        platform::prompt().message(refusal.what(), platform::Icon::Stop);
    } catch (const platform::SqlError& error) {
        // A database error gets a heading first that tells the operator the former variables still
        // hold.
        platform::prompt().message(
            "分录模板变量表未能保存，原有变量保持不变：\n" + platform::saveFailureReason(error),
            platform::Icon::Stop);
    }
}

void OnGeneratorSources(CDaoDatabase* db) {
    CPzMakerSourceDlg dialog(db);
    dialog.exec();
}

void OnGeneratorLinks(CDaoDatabase* db) {
    CPzMakerLinkDlg dialog(db);
    dialog.exec();
}

void OnSelectGenerator(CDaoDatabase* db) {
    CPzMakerSelectDlg dialog(db);
    dialog.exec();
}

int CurrentMonth() {
    // The month is that of the local clock, not of the year file. tm_mon counts from 0, so March
    // comes as 2 and is returned as 3.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mon + 1;
}

// The report-out needs the year file's identity code as the unit code the receiver knows it by.
void OnReportOut(CDaoDatabase* db) {
    // The check comes before a name is built; when it fails the command ends without opening the
    // dialog.
    if (!CheckOwnUnitCode()) return;
    const std::string name =
        ReportOutFileName(CRootApp::Instance()->GetDataFile().GetUnitName(), CurrentMonth());
    CCkDataFileDlg dialog(CCkDataFileDlg::kReportOut, kUnitDataExtension, kUnitDataFilter, name, db);
    dialog.exec();
}

void OnLoadReportedData(CDaoDatabase* db) {
    // Loading uses the same dialog class as the report-out with the same extension and filter;
    // only the mode differs, and no file name is proposed.
    CCkDataFileDlg dialog(CCkDataFileDlg::kLoad, kUnitDataExtension, kUnitDataFilter, {}, db);
    dialog.exec();
}

// Permission codes "01xx" are the ledger's items (module 1); "0002" is the fixed currency permission.
constexpr LedgerSetupCommand kCommands[] = {
    {res::kCmdAccounts, "", false, OnAccounts},
    {res::kCmdOpeningBalances, "0112", false, OnOpeningBalances},
    {res::kCmdCurrencies, "0002", false, OnCurrencies},
    {res::kCmdEntryTypes, "0132", false, OnEntryTypes},
    {res::kCmdVoucherClasses, "0120", false, RunVoucherClasses},
    {res::kCmdEntryTemplates, "0121", false, OnEntryTemplates},
    {res::kCmdTemplateVariables, "0123", false, OnTemplateVariables},
    {res::kCmdGeneratorSources, "0126", true, OnGeneratorSources},
    {res::kCmdGeneratorLinks, "0127", true, OnGeneratorLinks},
    {res::kCmdSelectGenerator, "0128", false, OnSelectGenerator},
    {res::kCmdCloseMonth, "0119", false, OnCloseMonth},
    {res::kCmdDepreciationVoucher, "0131", false, RunDepreciationVoucher},
};

// Permission codes "0112", "0140" and "0141" are those of module 1.
constexpr LedgerSetupCommand kProjectCommands[] = {
    {res::kCmdProjectSubjects, "", true, RunProjectSubjects},
    {res::kCmdUnits, "", true, RunUnits},
    {res::kCmdAccountingModes, "", true, RunAccountingModes},
    {res::kCmdFirstProjectOpening, "0112", true, RunFirstProjectOpening},
    {res::kCmdSecondProjectOpening, "0112", true, RunSecondProjectOpening},
    {res::kCmdUnitOpening, "0112", true, RunUnitOpening},
    {res::kCmdConvertSubAccounts, "0140", true, RunConvertSubAccounts},
    {res::kCmdCancelAccountingMode, "0140", true, RunCancelAccountingMode},
    {res::kCmdReportOut, "0141", true, OnReportOut},
    {res::kCmdLoadReportedData, "0141", true, OnLoadReportedData},
    {res::kCmdReportedDataManagement, "0141", true, RunReportedDataManagement},
};

}  // namespace

std::span<const LedgerSetupCommand> LedgerSetupCommands() {
    // The span points into a constant array of static storage, so it and pointers to its rows stay
    // valid while the program runs.
    return kCommands;
}

std::span<const LedgerSetupCommand> ProjectSetupCommands() {
    return kProjectCommands;
}

// The document condition is tested first and binds every operator, whatever codes are held. A row
// with an empty permission then passes without a search; any other needs its code to occur in the
// operator's codes, so "0112" passes for an operator whose codes are just "0112".
bool IsSetupCommandAllowed(const LedgerSetupCommand& command, std::string_view permissionCodes,
                           bool documentOpen) {
    if (command.noDocument && documentOpen) return false;
    return command.permission.empty() || permissionCodes.find(command.permission) != std::string_view::npos;
}

std::string ReportOutFileName(std::string_view unitName, int month) {
    char monthText[8];
    // The month is padded to two digits so that names have the same form all year: unit "A" in
    // month 3 gives "A_03.ckbb", in month 11 "A_11.ckbb".
    std::snprintf(monthText, sizeof monthText, "%02d", month);
    return std::string(unitName) + "_" + monthText + ".ckbb";
}
