#include "app/zw_app.h"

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
}
