#pragma once
// Page 3 of the properties sheet, "栏头属性": the heading blocks of the edited definition.
#include <QWidget>

#include "forms/kw_public_page_list.h"

class CTopWordList : public CPublicRowList {
    Q_OBJECT

  public:
    CTopWordList(CFormDef& def, CKwDoc& doc, QWidget* parent);

    void FillList() override;
    // One block per displayed column, from the document.
    void TakeDefaults() override;

    int GetColumnFormat(int column) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;

  protected:
    int RowCount() const override;
    std::string RowsText(const std::vector<int>& rows) const override;
    int PasteRows(const std::string& text) override;
};

class CKwPublicPage3 : public QWidget {
    Q_OBJECT

  public:
    CKwPublicPage3(CFormDef& def, CKwDoc& doc, QWidget* parent);
    CTopWordList& List() const { return *list_; }

  private:
    CTopWordList* list_;
};
