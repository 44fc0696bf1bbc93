#include "app/zw_app.h"

#include "admin/new_year_file_dlg.h"
#include "reports/bb_data_type.h"
#include "res/menu_ids.h"

void CZwApp::SetProgramNames() {
    m_strVersion = "A4.2增强简";
    m_strDataExtension = "yqd";
    m_strDataTypeName = "Quibra财务数据文件";
    m_strProgramName = "Drov";
    m_strProductTitle = "Quibra财务软件";
    m_strShortName = "Yq";
}

void CZwApp::RegisterModuleTypes() {
    // The module types join here as their modules are built.
    RegisterDataType(std::make_unique<CBbDataType>());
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
