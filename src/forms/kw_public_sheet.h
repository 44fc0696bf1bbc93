#pragma once
// The document properties sheet "文档属性": edits a copy of a document's form definition and stores
// it on OK. Page 1 holds the title, the form number of a user-made form, the heading rows and the
// per-page totals flag.
#include <vector>

#include "forms/form_definition.h"
#include "ui/kw_dlg.h"

class CKwDoc;
class QTabWidget;

class CKwPublicSheet : public CKwDlg {
    Q_OBJECT

  public:
    // usedForms: the form numbers the module's templates already carry.
    CKwPublicSheet(CKwDoc& doc, bool userForm, std::vector<int> usedForms, QWidget* parent = nullptr);

    const CFormDef& EditedDefinition() const { return m_Def; }
    // After OK: the template list needs rebuilding (number or title changed).
    bool TemplateListChanged() const { return m_bListChanged; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    // The greatest row a heading block occupies, at least 1.
    int LowestTopRows() const;

    CKwDoc& m_Doc;
    bool m_bUserForm;
    std::vector<int> m_UsedForms;
    CFormDef m_Def;
    QTabWidget* m_pTabs = nullptr;
    bool m_bListChanged = false;
};
