/*
 * Keeps the address of the single application object in g_app, set by the constructor and cleared
 * by the destructor, for Instance to hand out. Registered module types are owned by m_DataTypes
 * and searched in registration order, which is how AddModuleDefaults finds the type that fills a
 * table.
 */
#include "core/root_app.h"

#include <filesystem>
#include <stdexcept>

namespace {

// The one application object of the process (the design's only global state).
CRootApp* g_app = nullptr;

}  // namespace

CRootApp::CRootApp() {
    if (g_app) throw std::logic_error("an application object already exists");
    g_app = this;
}

CRootApp::~CRootApp() {
    if (g_app == this) g_app = nullptr;
}

CRootApp* CRootApp::Instance() {
    return g_app;
}

std::string CRootApp::GetModuleFilePath() {
    // With an error code a failed read gives an empty path instead of an exception.
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

CKwDataType& CRootApp::RegisterDataType(std::unique_ptr<CKwDataType> type) {
    // The reference is taken before the pointer moves into the list; the type is listed before
    // Register runs, so a lookup made during registration can already find it.
    CKwDataType& registered = *type;
    m_DataTypes.push_back(std::move(type));
    registered.Register();
    return registered;
}

CKwDataType* CRootApp::FindDataTypeByIndex(int index) const {
    for (const auto& type : m_DataTypes)
        if (type->GetIndex() == index) return type.get();
    return nullptr;
}

void CRootApp::AddModuleDefaults(CKwVarTable& table) const {
    if (CKwDataType* type = FindDataTypeByIndex(table.nSoft)) type->GetDefaultVariables(table);
}

void CRootApp::RegisterTemplate(CKwDataType* /*type*/, CKwDocTemplate* docTemplate) {
    // Only the pointer is kept, without ownership; null is ignored.
    if (docTemplate) m_DocTemplates.push_back(docTemplate);
}

std::string CRootApp::GetRegistryKey() const {
    return "Software\\ViVezav\\" + m_strProgramName + "\\" + m_strVersion;
}

void CRootApp::GetPermissionGroups(std::vector<std::string>& codes, std::vector<std::string>& names) {
    codes.clear();
    names.clear();
}

void CRootApp::GetOperationNames(std::vector<int>& numbers, std::vector<std::string>& names) {
    numbers.clear();
    names.clear();
}

void CRootApp::GetSpecialPrintForms(int /*first*/, int /*second*/, std::vector<int>& forms,
                                    std::vector<std::string>& captions, int /*last*/) {
    forms.clear();
    captions.clear();
}
