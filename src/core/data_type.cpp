/*
 * Reads and writes a module's tab label in the user's registry and passes its templates to the
 * application, doing neither while no application object exists; by default, registration only
 * loads the label.
 */
#include "core/data_type.h"

#include "core/root_app.h"
#include "platform/registry.h"

// The index keeps the modules' labels apart, so it must be set before a load or save.
std::string CKwDataType::LabelValueName() const {
    return "tablabel_" + std::to_string(m_nIndex);
}

void CKwDataType::AddTemplate(CKwDocTemplate* docTemplate) {
    if (CRootApp* app = CRootApp::Instance()) app->RegisterTemplate(this, docTemplate);
}

void CKwDataType::LoadLabel() {
    CRootApp* app = CRootApp::Instance();
    if (!app) return;
    if (auto label = platform::Registry::user().readString(app->GetRegistryKey(), LabelValueName()))
        m_strLabel = *label;
}

void CKwDataType::SaveLabel() const {
    CRootApp* app = CRootApp::Instance();
    if (!app) return;
    platform::Registry::user().writeString(app->GetRegistryKey(), LabelValueName(), m_strLabel);
}

void CKwDataType::Register() {
    RegisterTemplates();
}

void CKwDataType::RegisterTemplates() {
    LoadLabel();
}

bool CKwDataType::CreateTemplateWnd(QWidget* /*templateBox*/) {
    return true;
}
