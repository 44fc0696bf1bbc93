#pragma once
// Page 2 of the properties sheet, "栏 属 性  ": the columns of the edited definition, one row each,
// with a check box for whether the column is displayed.
#include <QWidget>

#include "forms/kw_public_page_list.h"

class CColumnList : public CPublicPageList {
    Q_OBJECT

  public:
    CColumnList(CFormDef& def, CKwDoc& doc, QWidget* parent);

    // Asks the document's display rule of every built-in column first, so filling may already
    // change the definition.
    void FillList() override;
    void TakeDefaults() override;

    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    int GetColumnFormat(int column) const override;
    void GetIcons(std::vector<int>& ids) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    bool OnItemMarkChanging(int item, bool marked) override;

  private:
    // Runs the column dialog from the column; on OK refills and selects the column's new row.
    void RunColumnDialog(int start, bool isNew);

    bool filling_ = false;
};

class CKwPublicPage2 : public QWidget {
    Q_OBJECT

  public:
    CKwPublicPage2(CFormDef& def, CKwDoc& doc, QWidget* parent);
    CColumnList& List() const { return *list_; }

  private:
    CColumnList* list_;
};
