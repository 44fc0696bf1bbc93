#include "app/zw_app.h"

#include <memory>

#include "admin/account_set_search_dlg.h"
#include "admin/backup_dlg.h"
#include "admin/business_month_dlg.h"
#include "admin/data_check.h"
#include "admin/data_check_dlg.h"
#include "admin/log_doc.h"
#include "admin/new_year_file_dlg.h"
#include "admin/special_print_dlg.h"
#include "admin/sql_maintain_dlg.h"
#include "admin/var_table_dlg.h"
#include "admin/year_end_dlg.h"
#include "admin/year_file_info_dlg.h"
#include "app/zw_setup_commands.h"
#include "assets/ast_card_child_frm.h"
#include "books/kwxm_doc3.h"
#include "books/marky_view.h"
#include "books/zw_sanl_view.h"
#include "books/zw_subt_prn.h"
#include "forms/form_code_places.h"
#include "generator/booked_record_journal.h"
#include "generator/pz_maker_my_doc.h"
#include "generator/voucher_generator_services.h"
#include "ledger/entry_type.h"
#include "ledger/ledger_code_places.h"
#include "ledger/voucher_class.h"
#include "ledger/zw_data_type.h"
#include "projects/ck_type.h"
#include "reports/bb_code_places.h"
#include "reports/bb_data_type.h"
#include "reports/bb_variable_editor.h"
#include "res/menu_ids.h"
#include "vouchers/kwzwpz_all_view.h"
#include "vouchers/voucher_exchange.h"
#include "vouchers/voucher_generator_hooks.h"
#include "vouchers/voucher_list_doc.h"
#include "vouchers/voucher_store.h"

CZwApp::CZwApp() {
    RegisterSetupCommands();
    // The entry-type dialog checks the stored vouchers through the voucher store.
    SetMonthVoucherReader(LoadMonthVouchers);
    // The report window edits its report's variables with the system's variable table dialog.
    SetReportVariableEditor(RunVarTableDialog);
    // The voucher window runs the generator and keeps its source documents marked through these.
    SetVoucherGeneratorHooks(GeneratorVoucherHooks());
    // A renamed voucher class takes the generator's marks of its vouchers along.
    SetVoucherClassMarksHook(GeneratorClassMarks);
    // A change of code asks the map of code references about the texts of every module.
    RegisterLedgerCodePlaces();
    RegisterReportCodePlaces();
    RegisterCheckTopicCodePlaces();
    RegisterFormCodePlaces();
}

void CZwApp::SetProgramNames() {
    m_strVersion = "A4.2增强简";
    m_strDataExtension = "yqd";
    m_strDataTypeName = "Quibra财务数据文件";
    m_strProgramName = "Drov";
    m_strProductTitle = "Quibra财务软件";
    m_strShortName = "Yq";
    // No display name for the toolkit: it would append it to every window's title, and the program's
    // titles already begin with the product's name.
}

void CZwApp::RegisterModuleTypes() {
    auto ledger = std::make_unique<CCkType>();
    // The ledger's documents join its template list here as their modules are built, one
    // SetTemplateMaker per document module. 记账凭证 (100) and 余额及发生额表 (106) are the
    // project type's own, as are its project ledger (260) and table (261).
    ledger->SetTemplateMaker(101, MakeVoucherSummaryTemplate);
    ledger->SetTemplateMaker(102, MakeBookTemplate);
    ledger->SetTemplateMaker(107, MakeBookSearchTemplate);
    ledger->SetTemplateMaker(108, MakeInterestTemplate);
    ledger->SetTemplateMaker(109, MakeSubtPrnTemplate);
    ledger->SetTemplateMaker(110, MakeBalanceComparisonTemplate);
    ledger->SetTemplateMaker(111, MakeAstCardTemplate);
    ledger->SetVoucherExchange(std::make_unique<CZwVoucherExchange>());
    // The generator's journal of what its vouchers booked watches the ledger's tables from the start.
    ledger->AddTableMaker(booked::MakeLedgerJournal);
    ledger->SetLogFactories(LogDocumentMaker(), LogViewMaker());
    RegisterDataType(std::move(ledger));
    RegisterDataType(std::make_unique<CBbDataType>());
}

void CZwApp::RegisterSetupCommands() {
    for (const auto& table : {LedgerSetupCommands(), ProjectSetupCommands()})
        RegisterSetupCommands(table);
}

void CZwApp::RegisterSetupCommands(std::span<const LedgerSetupCommand> commands) {
    for (const LedgerSetupCommand& command : commands) {
        if (!command.run) continue;
        Commands().On(
            command.id,
            [this, run = command.run] {
                if (CDaoDatabase* db = GetYearDatabase()) run(db);
            },
            [this, &command](CommandState& state) {
                state.Enable(
                    GetYearDatabase() != nullptr &&
                    IsSetupCommandAllowed(command, GetDataFile().GetPermissionCodes(), HasActiveDocument()));
            });
    }
}

NewYearFileResult CZwApp::RunNewYearFileDialog(const std::string& proposedFolder) {
    CNewYearFileDlg dialog(nullptr, proposedFolder);
    dialog.exec();
    return {dialog.CreatedFolder(), dialog.CreatedYear()};
}

std::optional<AccountSetChoice> CZwApp::RunAccountSetSearch() {
    CNewAccountSetDlg dialog(true);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return AccountSetChoice{dialog.Location(), dialog.YearFilePath()};
}

bool CZwApp::HasAdministrationDialog(int command) const {
    return command == res::kCmdNewYearFile || command == res::kCmdBackup || command == res::kCmdRestore ||
           command == res::kCmdYearFileInfo || command == res::kCmdBusinessMonth ||
           command == res::kCmdYearEndTransfer || command == res::kCmdDataCheck ||
           command == res::kCmdSpecialPrint || command == res::kCmdSqlMaintain;
}

int CZwApp::RunAdministrationDialog(int command) {
    switch (command) {
        case res::kCmdNewYearFile:
            return RunNewYearFileDialog({}).folder.empty() ? 0 : 1;
        case res::kCmdBackup:
        case res::kCmdRestore: {
            CBackupDlg dialog(command == res::kCmdRestore ? CBackupDlg::kRestore : CBackupDlg::kBackup);
            return dialog.exec();
        }
        case res::kCmdYearFileInfo: {
            CYearFileInfoDlg dialog(&GetDataFile());
            return dialog.exec();
        }
        case res::kCmdBusinessMonth: {
            CBusinessMonthDlg dialog(GetYearDatabase(), GetDataFile().GetYear());
            return dialog.exec();
        }
        case res::kCmdYearEndTransfer: {
            CYearEndDlg dialog(&GetDataFile());
            return dialog.exec();
        }
        case res::kCmdDataCheck: {
            if (!GetYearDatabase()) return 0;
            CDataCheckDlg dialog(GetYearDatabase(), GetDataFile().GetYear());
            return dialog.exec();
        }
        case res::kCmdSpecialPrint: {
            if (!GetYearDatabase()) return 0;
            CSpecialPrintDlg dialog(GetYearDatabase());
            return dialog.exec();
        }
        case res::kCmdSqlMaintain: {
            if (!GetYearDatabase()) return 0;
            CSqlMaintainDlg dialog(GetYearDatabase(), GetDataFile().GetUnitName());
            return dialog.exec();
        }
        default:
            return 0;
    }
}
