#include "forms/form_data_type.h"

#include <QMenu>

#include "core/root_app.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"

CFormDataType::CFormDataType(int index, int resourceId) {
    m_nIndex = index;
    m_nResourceId = resourceId;
}

CFormDataType::~CFormDataType() = default;

void CFormDataType::Register() {
    RegisterTemplates();
    RegisterLogTemplate();
}

void CFormDataType::RegisterLogTemplate() {}

bool CFormDataType::CreateTemplateWnd(QWidget* /*templateBox*/) {
    return true;
}

void CFormDataType::DestroyTemplateWnd() {}
void CFormDataType::RefreshTemplateWnd() {}
void CFormDataType::LoadTemplateWndStyle() {}
void CFormDataType::SaveTemplateWndStyle() {}

QMenu* CFormDataType::GetModuleMenu() {
    return nullptr;
}

bool CFormDataType::OpenLog() {
    return false;
}

void CFormDataType::NewDocument() {
    OpenSelectedTemplate(0, false);
}

void CFormDataType::OpenDocument() {
    OpenSelectedTemplate(1, false);
}

void CFormDataType::OpenProperties() {
    OpenSelectedTemplate(1, true);
}

CKwDocTemplate& CFormDataType::AddDocTemplate(std::unique_ptr<CKwDocTemplate> docTemplate) {
    CKwDocTemplate& added = *docTemplate;
    added.SetTabIndex(m_nIndex);
    m_Templates.push_back(std::move(docTemplate));
    AddTemplate(&added);
    return added;
}

std::vector<CKwDocTemplate*> CFormDataType::GetTemplates() const {
    std::vector<CKwDocTemplate*> templates;
    if (CRootApp* app = CRootApp::Instance())
        for (CKwDocTemplate* docTemplate : app->GetDocTemplates())
            if (docTemplate->GetTabIndex() == m_nIndex) templates.push_back(docTemplate);
    return templates;
}

CKwDocTemplate* CFormDataType::FindTemplate(int module) const {
    for (CKwDocTemplate* docTemplate : GetTemplates())
        if (docTemplate->GetModule() == module) return docTemplate;
    return nullptr;
}

CKwDocTemplate* CFormDataType::FindFormItem(CFormItem& item, int module, int form) const {
    for (CKwDocTemplate* docTemplate : GetTemplates()) {
        if (docTemplate->GetModule() != module) continue;
        if (const CFormItem* found = docTemplate->FindItem(form)) {
            item = *found;
            return docTemplate;
        }
    }
    return nullptr;
}

bool CFormDataType::GetItemByIndex(int index, int& module, CFormItem& item) const {
    if (index < 0) return false;
    for (CKwDocTemplate* docTemplate : GetTemplates()) {
        const auto& items = docTemplate->Items();
        if (index < static_cast<int>(items.size())) {
            module = docTemplate->GetModule();
            item = items[static_cast<size_t>(index)];
            return true;
        }
        index -= static_cast<int>(items.size());
    }
    return false;
}

int CFormDataType::GetItemIndex(int module, int form) const {
    int index = 0;
    for (CKwDocTemplate* docTemplate : GetTemplates()) {
        for (const CFormItem& item : docTemplate->Items()) {
            if (docTemplate->GetModule() == module && item.nForm == form) return index;
            ++index;
        }
    }
    return -1;
}

int CFormDataType::OpenSelectedTemplate(int /*openMode*/, bool /*propertiesOnly*/) {
    return 0;
}

CKwDoc* CFormDataType::OpenForm(int module, int form, const std::vector<std::string>& args) {
    CFormItem item;
    CKwDocTemplate* docTemplate = FindFormItem(item, module, form);
    if (!docTemplate || !item.IsEnabled()) return nullptr;
    return docTemplate->OpenFormItemWithArgs(item, args, true);
}

CKwDoc* CFormDataType::OpenFormWithArg(int module, int form, const std::string& arg) {
    return OpenForm(module, form, {arg});
}

CKwTemplateList* CFormDataType::GetTemplateList() const {
    return nullptr;
}
