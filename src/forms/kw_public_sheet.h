#pragma once
// The document properties sheet "文档属性": edits a copy of a document's form definition and stores
// it on OK. Page 1 holds the title, the form number of a user-made form, the heading rows and the
// per-page totals flag; pages 2 to 4 the columns, the heading blocks and the note fields.
#include <vector>

#include "core/loaded_copy.h"
#include "forms/form_definition.h"
#include "ui/kw_dlg.h"

class CKwDoc;
class CKwPublicPage2;
class CKwPublicPage3;
class CKwPublicPage4;
class QTabWidget;

class CKwPublicSheet : public CKwDlg {
    Q_OBJECT

  public:
    // usedForms: the form numbers the module's templates already carry.
    CKwPublicSheet(CKwDoc& doc, bool userForm, std::vector<int> usedForms, QWidget* parent = nullptr);

    const CFormDef& EditedDefinition() const { return m_Def; }
    QTabWidget& Tabs() const { return *m_pTabs; }
    CKwPublicPage2& ColumnPage() const { return *m_pPage2; }
    CKwPublicPage3& TopWordPage() const { return *m_pPage3; }
    CKwPublicPage4& HeadNotePage() const { return *m_pPage4; }
    // After OK: the template list needs rebuilding (number or title changed).
    bool TemplateListChanged() const { return m_bListChanged; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    // Reads the stored form, or takes the document's when none is stored, with the copy the save
    // compares with.
    void LoadDefinition();
    // The greatest row a heading block occupies, at least 1.
    int LowestTopRows() const;
    // Page 1 hands its fields to the definition when it is left and takes the heading-row range
    // afresh when it comes back, as the heading blocks may have moved meanwhile.
    void OnPageChanged(int index);
    // The heading rows typed on page 1, when they are a number inside the current range.
    bool TopRowsTyped(int& rows) const;

    CKwDoc& m_Doc;
    bool m_bUserForm;
    std::vector<int> m_UsedForms;
    CFormDef m_Def;
    LoadedCopy m_Loaded;  // the stored rows m_Def was read from
    QTabWidget* m_pTabs = nullptr;
    CKwPublicPage2* m_pPage2 = nullptr;
    CKwPublicPage3* m_pPage3 = nullptr;
    CKwPublicPage4* m_pPage4 = nullptr;
    int m_nPage = 0;
    bool m_bListChanged = false;
    // Page 1's last data exchange stopped at a form number that is not an integer.
    bool m_bExchangeFailed = false;
};
