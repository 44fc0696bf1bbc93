#include "app/zw_app.h"

#include <memory>

#include "admin/new_year_file_dlg.h"
#include "app/zw_setup_commands.h"
#include "ledger/zw_data_type.h"
#include "reports/bb_data_type.h"
#include "res/menu_ids.h"
#include "vouchers/voucher_exchange.h"
#include "vouchers/voucher_list_doc.h"

CZwApp::CZwApp() {
    RegisterSetupCommands();
}

void CZwApp::SetProgramNames() {
    m_strVersion = "A4.2增强简";
    m_strDataExtension = "yqd";
    m_strDataTypeName = "Quibra财务数据文件";
    m_strProgramName = "Drov";
    m_strProductTitle = "Quibra财务软件";
    m_strShortName = "Yq";
}

void CZwApp::RegisterModuleTypes() {
    auto ledger = std::make_unique<CZwDataType>();
    // The ledger's documents join its template list here as their modules are built, one
    // SetTemplateMaker per document module.
    ledger->SetTemplateMaker(100, MakeVoucherTemplate);
    ledger->SetVoucherExchange(std::make_unique<CZwVoucherExchange>());
    RegisterDataType(std::move(ledger));
    RegisterDataType(std::make_unique<CBbDataType>());
}

void CZwApp::RegisterSetupCommands() {
    for (const LedgerSetupCommand& command : LedgerSetupCommands()) {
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

bool CZwApp::HasAdministrationDialog(int command) const {
    return command == res::kCmdNewYearFile;
}

int CZwApp::RunAdministrationDialog(int command) {
    if (command != res::kCmdNewYearFile) return 0;
    return RunNewYearFileDialog({}).folder.empty() ? 0 : 1;
}
