/*
 * Connects one form module with the application: it registers the module's templates, fills its
 * template list and opens forms from it. Templates are owned in m_Templates, while the
 * application's list holds plain pointers to them. Lookups go through that application list
 * filtered by tab index, so a template must carry its index to be found. The menu commands all end
 * in OpenSelectedTemplate, whereas OpenForm takes module and form numbers directly and needs no
 * list.
 */
#include "forms/form_data_type.h"

#include <QMenu>
#include <cstdio>

#include "core/root_app.h"
#include "core/sys_cs_row.h"
#include "forms/form_code_places.h"
#include "forms/form_menus.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_template_list.h"
#include "res/forms_ids.h"
#include "shell/kw_app.h"
#include "shell/menu_builder.h"

namespace {

constexpr int kLogModule = 990;

}  // namespace

CFormDataType::CFormDataType(int index, int resourceId) {
    m_nIndex = index;
    m_nResourceId = resourceId;
}

CFormDataType::~CFormDataType() = default;

void CFormDataType::Register() {
    // Renames and deletes of codes find the forms' column formulas through the map of code references.
    RegisterFormCodePlaces();
    RegisterTemplates();
    RegisterLogTemplate();
}

// The operation log's template belongs to no module tab (tab 0) and exists once, whichever form
// module type registers first.
void CFormDataType::RegisterLogTemplate() {
    // Without an application object there is no list to check or add to, so nothing is created.
    CRootApp* app = CRootApp::Instance();
    if (!app) return;
    for (CKwDocTemplate* docTemplate : app->GetDocTemplates())
        if (docTemplate->GetTabIndex() == 0) return;
    auto docTemplate =
        std::make_unique<CKwDocTemplate>(res::kMenuOperationLog, LogDocumentFactory(),
                                         CKwDocTemplate::FrameKind::Form, m_LogView, kLogModule, 1);
    docTemplate->SetTabIndex(0);
    docTemplate->AddFormItem(0, "操作日志", "操作日志查询", 1, "0001", res::kIconOperationLog, 0);
    // The plain pointer is taken before the move empties the unique_ptr; m_Templates then owns the
    // template, and AddTemplate gets the pointer.
    CKwDocTemplate* added = docTemplate.get();
    m_Templates.push_back(std::move(docTemplate));
    AddTemplate(added);
}

// A factory set in m_LogDocument takes precedence; otherwise the log opens in a plain CKwDoc.
CKwDocTemplate::DocumentFactory CFormDataType::LogDocumentFactory() const {
    if (m_LogDocument) return m_LogDocument;
    return CKwDocTemplate::MakeDocument<CKwDoc>();
}

bool CFormDataType::CreateTemplateWnd(QWidget* templateBox) {
    auto* list = new CKwTemplateList(*this, templateBox);
    m_pTemplateWnd = list;
    list->Refill();
    return true;
}

// Null when there is no window yet or it is of another class, so callers have to test the result.
CKwTemplateList* CFormDataType::GetTemplateList() const {
    return qobject_cast<CKwTemplateList*>(m_pTemplateWnd);
}

// Keeps the window and only empties and refills its list, just as RefreshTemplateWnd does.
void CFormDataType::DestroyTemplateWnd() {
    if (CKwTemplateList* list = GetTemplateList()) {
        list->DeleteAllItems();
        list->Refill();
    }
}

void CFormDataType::RefreshTemplateWnd() {
    if (CKwTemplateList* list = GetTemplateList()) {
        list->DeleteAllItems();
        list->Refill();
    }
}

void CFormDataType::LoadTemplateWndStyle() {
    CRootApp* app = CRootApp::Instance();
    CKwTemplateList* list = GetTemplateList();
    CDaoDatabase* settings = app ? app->GetSettingsDatabase() : nullptr;
    if (!list || !settings) return;
    CSysCsRow row;
    // When no row is read, the list keeps the style it has.
    if (CSysCsRow(settings).Read(res::kCsTemplateBox, m_nIndex, row) <= 0) return;
    int mode = 0;
    // mode stays 0 when the stored text does not begin with a number.
    std::sscanf(row.CsVal.c_str(), "%d", &mode);
    // Brings any stored number into 0-3, negative ones too, since % keeps the sign in C++: -1
    // becomes 3 and 6 becomes 2.
    list->SetViewStyle(((mode % 4) + 4) % 4);
}

void CFormDataType::SaveTemplateWndStyle() {
    CRootApp* app = CRootApp::Instance();
    CKwTemplateList* list = GetTemplateList();
    CDaoDatabase* settings = app ? app->GetSettingsDatabase() : nullptr;
    if (!list || !settings) return;
    CSysCsRow row;
    row.Set(res::kCsTemplateBox, m_nIndex, "", std::to_string(list->GetViewStyle() % 4));
    CSysCsRow(settings).Replace(row);
}

// Only the popup of the first bar entry is used. The menu is built at the first call and kept; the
// caller gets a pointer that this object owns.
QMenu* CFormDataType::GetModuleMenu() {
    const std::span<const MenuItem> bar = ModuleMenuItems();
    if (bar.empty() || bar.front().popup.empty()) return nullptr;
    if (!m_pModuleMenu) {
        m_pModuleMenu = std::make_unique<QMenu>();
        AppendMenuItems(*m_pModuleMenu, bar.front().popup);
    }
    return m_pModuleMenu.get();
}

// Returns true whenever there is an application, even if no log was opened. The template box is
// hidden only after a successful opening.
bool CFormDataType::OpenLog() {
    CRootApp* app = CRootApp::Instance();
    if (!app) return false;
    for (CKwDocTemplate* docTemplate : app->GetDocTemplates()) {
        if (docTemplate->GetTabIndex() != 0) continue;
        if (docTemplate->Items().empty()) break;
        if (docTemplate->GetModule() != kLogModule) continue;
        if (docTemplate->OpenFormItem(docTemplate->Items().front(), 1, true, false))
            if (CKwApp* kwApp = CKwApp::Instance()) kwApp->ShowTemplateBox(false);
        break;
    }
    return true;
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

// The reference stays valid after the move, because only ownership passes to m_Templates and the
// object keeps its address.
CKwDocTemplate& CFormDataType::AddDocTemplate(std::unique_ptr<CKwDocTemplate> docTemplate) {
    CKwDocTemplate& added = *docTemplate;
    added.SetTabIndex(m_nIndex);
    added.SetMenuItems(TemplateMenuItems(added));
    m_Templates.push_back(std::move(docTemplate));
    AddTemplate(&added);
    return added;
}

std::span<const MenuItem> CFormDataType::TemplateMenuItems(const CKwDocTemplate& docTemplate) const {
    const int resourceId = docTemplate.GetResourceId();
    // The module's own menu applies only to the template that shares the module's resource number;
    // others get the form menu of theirs.
    if (resourceId == m_nResourceId && !ModuleMenuItems().empty()) return ModuleMenuItems();
    return FormMenuOf(resourceId);
}

// Keeps the order of the application's list, on which the running index of GetItemByIndex and
// GetItemIndex depends.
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

// Several templates may serve the same module, so the search goes on when one lacks the form. item
// is changed only on success.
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
        // The index runs through the items of all templates end to end. With 3 and 4 items, index
        // 5 becomes 2 here and finds the third item of the second template.
        index -= static_cast<int>(items.size());
    }
    return false;
}

// The inverse of GetItemByIndex: items of other modules are counted too, so that the result fits
// the same running index.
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

// Returns the number of selected rows, not success: 0 also without a list, and 1 even when the
// item is missing, disabled or failed to open.
int CFormDataType::OpenSelectedTemplate(int openMode, bool propertiesOnly) {
    CKwTemplateList* list = GetTemplateList();
    if (!list) return 0;
    if (const int selected = list->GetSelectedCount(); selected != 1) return selected;
    const int row = list->GetFirstSelected();
    CFormItem item;
    CKwDocTemplate* docTemplate = FindFormItem(item, list->RowModule(row), list->RowForm(row));
    // An item that refuses new documents is turned away only in mode 0, the one NewDocument
    // passes; opening it and its properties stays possible.
    if (!docTemplate || !item.IsEnabled() || (item.RefusesNew() && openMode == 0)) return 1;
    if (docTemplate->OpenFormItem(item, openMode, true, propertiesOnly)) {
        if (CKwApp* app = CKwApp::Instance()) {
            app->ShowTemplateBox(false);
            app->AttachedModules().clear();
        }
    }
    return 1;
}

// Returns null for an unknown or disabled form. Unlike OpenSelectedTemplate, it leaves the
// template box and the attached modules alone.
CKwDoc* CFormDataType::OpenForm(int module, int form, const std::vector<std::string>& args) {
    CFormItem item;
    CKwDocTemplate* docTemplate = FindFormItem(item, module, form);
    if (!docTemplate || !item.IsEnabled()) return nullptr;
    return docTemplate->OpenFormItemWithArgs(item, args, true);
}

CKwDoc* CFormDataType::OpenFormWithArg(int module, int form, const std::string& arg) {
    return OpenForm(module, form, {arg});
}
