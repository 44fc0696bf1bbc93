#pragma once
// Page 4 of the properties sheet, "表头表尾属性": the head and tail note fields of the edited
// definition, in their stored order.
#include <QWidget>

#include "forms/kw_public_page_list.h"

class CHeadNoteList : public CPublicPageList {
    Q_OBJECT

  public:
    CHeadNoteList(CFormDef& def, CKwDoc& doc, QWidget* parent);

    void FillList() override;
    // The module's default note fields, from the document.
    void TakeDefaults() override;

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override;
    int GetColumnFormat(int column) const override;
    void GetIcons(std::vector<int>& ids) const override;
    void NewItem() override;
    void ModifyItem() override;
    // A system field (the document keeps a value cell for it) is never removed.
    void DeleteItems() override;
    void CopyItems(bool cut) override;
    void Paste() override;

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
