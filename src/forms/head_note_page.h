#pragma once
// Page 4 of the properties sheet, "表头表尾属性": the head and tail note fields of the edited
// definition, in their stored order.
#include <QWidget>

#include "forms/kw_public_page_list.h"

class CHeadNoteList : public CPublicRowList {
    Q_OBJECT

  public:
    CHeadNoteList(CFormDef& def, CKwDoc& doc, QWidget* parent);

    void FillList() override;
    // The module's default note fields, from the document.
    void TakeDefaults() override;

    int GetColumnFormat(int column) const override;
    void NewItem() override;
    void ModifyItem() override;
    // A system field (the document keeps a value cell for it) is never removed.
    void DeleteItems() override;

  protected:
    int RowCount() const override;
    std::string RowsText(const std::vector<int>& rows) const override;
    int PasteRows(const std::string& text) override;
    bool MayDelete(int row) const override;

  private:
    bool IsSystemRow(int row) const;
};

class CKwPublicPage4 : public QWidget {
    Q_OBJECT

  public:
    CKwPublicPage4(CFormDef& def, CKwDoc& doc, QWidget* parent);
    CHeadNoteList& List() const { return *list_; }

  private:
    CHeadNoteList* list_;
};
