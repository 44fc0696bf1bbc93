#pragma once
// The template list of a module tab: one row per form the module offers, from which the user opens
// and starts documents, and where user forms are added, deleted, copied and pasted (also from one
// year file into another) and exported to or imported from a document-structure file.
#include <string>
#include <vector>

#include "ui/list_ctrl.h"

class CFormDataType;
class CKwDocTemplate;
struct CFormItem;

class CKwTemplateList : public CKwListCtrl {
    Q_OBJECT

  public:
    CKwTemplateList(CFormDataType& type, QWidget* parent);
    ~CKwTemplateList() override;

    CFormDataType& DataType() const { return m_Type; }
    // The module and form number of a row.
    int RowModule(int row) const;
    int RowForm(int row) const;
    // The row of the form key, -1 when none.
    int FindRow(int module, int form) const;

    // Rebuilds the user forms of the templates from the open year file and every row.
    void Refill();
    // Refill, then the row that was selected is selected and shown again.
    void RefillKeepingSelection();

    // ---- Commands of the list.
    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void NewItem() override;
    void OpenItem() override;
    void DeleteItems() override;
    void CopyItems(bool cut) override;
    void Paste() override;
    // A copy of the selected row's template's last form.
    void OnAddTemplate();
    void OnUnloadStructure();
    void OnLoadStructure();
    // The forms of a structure database taken over into the open year file; false when it has none.
    bool LoadFormsFromDatabase(CDaoDatabase* source);

  protected:
    void AdjustContextMenu(QMenu& popup) override;
    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& ids) const override;
    bool OnItemMarkChanging(int item, bool marked) override;

  private:
    // The selected row's template and item; null without exactly one selected row.
    CKwDocTemplate* SelectedTemplate(CFormItem* item = nullptr) const;
    bool SelectedPermitted() const;
    void SelectForm(int module, int form);
    // The template of this module type that can take a pasted form of the module: the one with form 0.
    CKwDocTemplate* TemplateForModule(int module) const;
    void WriteLog(const std::string& note) const;

    CFormDataType& m_Type;
    bool m_bFilling = false;
    std::vector<int> m_IconIds;
};
