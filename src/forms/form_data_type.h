#pragma once
// The module type of the form modules: its tab of the template box is a template list of its forms,
// it opens forms from that list and by form key for other modules, answers the view-log command and
// registers the operation-log template once for the whole program.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/data_type.h"
#include "forms/form_item.h"
#include "forms/kw_doc_template.h"
#include "shell/menu_table.h"

class CKwDoc;
class CKwDocTemplate;
class CKwTemplateList;
class QMenu;

class CFormDataType : public CKwDataType {
  public:
    // The module number (also the template box tab) and the resource id of its module menu.
    CFormDataType(int index, int resourceId);
    ~CFormDataType() override;

    // Reads the tab label, then registers the operation-log template unless one exists.
    void Register() override;

    // ---- The template box.
    bool CreateTemplateWnd(QWidget* templateBox) override;
    // Empties and refills the list; the window stays.
    virtual void DestroyTemplateWnd();
    void RefreshTemplateWnd() override;
    void LoadTemplateWndStyle() override;
    void SaveTemplateWndStyle() override;
    // The first pop-up of the module's menu (ModuleMenuItems), null when it has none.
    QMenu* GetModuleMenu() override;
    bool OpenLog() override;
    void NewDocument() override;
    void OpenDocument() override;
    virtual void OpenProperties();

    // ---- Templates and items of this tab.
    // Takes ownership, gives the template this tab and the menu of its resource id, and hands it to
    // the application.
    CKwDocTemplate& AddDocTemplate(std::unique_ptr<CKwDocTemplate> docTemplate);
    // The menu bar a template of this type shows in its frames: the module menu's bar for the type's
    // own resource id, the framework's for the others.
    virtual std::span<const MenuItem> TemplateMenuItems(const CKwDocTemplate& docTemplate) const;
    // The application's templates of this tab, in registration order.
    std::vector<CKwDocTemplate*> GetTemplates() const;
    CKwDocTemplate* FindTemplate(int module) const;
    // The template holding the form; the item is copied out.
    CKwDocTemplate* FindFormItem(CFormItem& item, int module, int form) const;
    // Index in the order of the template list; false when out of range.
    bool GetItemByIndex(int index, int& module, CFormItem& item) const;
    int GetItemIndex(int module, int form) const;
    // Opens the item selected in the template list; answers the number of selected items when it is
    // not exactly one.
    int OpenSelectedTemplate(int openMode, bool propertiesOnly);
    // How other modules open a form by its key; null when nothing was opened.
    CKwDoc* OpenForm(int module, int form, const std::vector<std::string>& args);
    CKwDoc* OpenFormWithArg(int module, int form, const std::string& arg);

    CKwTemplateList* GetTemplateList() const;

    // The operation log's document and view, when the program supplies its own (before Register).
    void SetLogFactories(CKwDocTemplate::DocumentFactory document, CKwDocTemplate::ViewFactory view) {
        m_LogDocument = std::move(document);
        m_LogView = std::move(view);
    }

  protected:
    // The document class of the operation log.
    virtual std::function<std::unique_ptr<CKwDoc>()> LogDocumentFactory() const;
    // The menu bar of the module's menu resource; the module menu is its first pop-up.
    virtual std::span<const MenuItem> ModuleMenuItems() const { return {}; }

  private:
    void RegisterLogTemplate();

    std::vector<std::unique_ptr<CKwDocTemplate>> m_Templates;
    std::unique_ptr<QMenu> m_pModuleMenu;
    CKwDocTemplate::DocumentFactory m_LogDocument;
    CKwDocTemplate::ViewFactory m_LogView;
};
