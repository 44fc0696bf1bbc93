#pragma once
// What the lists of the properties sheet's pages 2 to 4 share: the sheet's definition and the
// document, a context menu with "取默认值(De&f)" as its second item, and that command. Pages 3 and 4
// (heading blocks, head and tail notes) share more: rows changed one at a time, copied and pasted as
// text of their own clipboard format.
#include <initializer_list>
#include <string>
#include <vector>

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

class CPublicRowList : public CPublicPageList {
    Q_OBJECT

  public:
    CPublicRowList(CFormDef& def, CKwDoc& doc, unsigned clipboardFormat, int icon, QWidget* parent);

    // Open and cut are not offered: a row is changed, copied and pasted.
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override { return clipboardFormat_; }
    void GetIcons(std::vector<int>& ids) const override { ids = {icon_}; }
    void CopyItems(bool cut) override;
    void Paste() override;

    // Sets up a page holding only the list: its control id, report view with grid lines, columns.
    static void SetUpPage(QWidget& page, CKwListCtrl& list, int controlId, const std::vector<int>& widths,
                          const std::vector<std::string>& headings);

  protected:
    virtual bool MayDelete(int /*row*/) const { return true; }
    // The definition's rows of the list: count, copied text and pasting (answers how many were added).
    virtual int RowCount() const = 0;
    virtual std::string RowsText(const std::vector<int>& rows) const = 0;
    virtual int PasteRows(const std::string& text) = 0;

  private:
    unsigned clipboardFormat_;
    int icon_;
};
