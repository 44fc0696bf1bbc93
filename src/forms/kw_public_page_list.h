#pragma once
// What the lists of the properties sheet's pages 2 to 4 share: the sheet's definition and the
// document, a context menu with "取默认值(De&f)" as its second item, and that command.
#include <initializer_list>

#include "forms/form_definition.h"
#include "ui/list_ctrl.h"

class CKwDoc;

class CPublicPageList : public CKwListCtrl {
    Q_OBJECT

  public:
    CPublicPageList(CFormDef& def, CKwDoc& doc, QWidget* parent);

    CFormDef& Definition() const { return def_; }
    CKwDoc& Document() const { return doc_; }

    // Rebuilds the rows from the definition.
    virtual void FillList() = 0;
    // Takes the module's defaults into the definition and refills.
    virtual void TakeDefaults() = 0;

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void OpenItem() override { ModifyItem(); }

  protected:
    // Enter on a row changes it, as a double click does, instead of moving on in the sheet.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list menu without the commands given, with the defaults command inserted second.
    static void TrimMenu(QMenu& popup, std::initializer_list<int> removed);
    // The row selected alone, or -1.
    int SingleSelected() const { return GetSelectedCount() == 1 ? GetFirstSelected() : -1; }
    // Refills, then selects `count` rows from `first` on (those that exist) and shows the first.
    void FillAndSelect(int first, int count = 1);

  private:
    CFormDef& def_;
    CKwDoc& doc_;
};
