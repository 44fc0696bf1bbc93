#pragma once
// What the lists of the properties sheet's pages 2 to 4 share: the sheet's definition and the
// document, a context menu with "取默认值(De&f)" as its second item, and that command. Pages 3 and 4
// (heading blocks, head and tail notes) share one list and page, told apart by a `PublicRowKind`: rows
// changed one at a time, copied and pasted as text of their own clipboard format.
#include <QWidget>
#include <initializer_list>
#include <string>
#include <string_view>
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

// What a row list of pages 3 and 4 knows of its rows: its page's columns, where the rows sit in the
// definition, how one reads in the list, its dialog and its clipboard text. The list does the rest.
struct PublicRowKind {
    int controlId;
    unsigned clipboardFormat;
    int icon;
    std::vector<int> widths;
    std::vector<std::string> headings;
    std::vector<int> formats;  // per column: 0 left, 1 right, 2 centred
    int (*count)(const CFormDef& def);
    std::vector<std::string> (*cells)(const CFormDef& def, int row);
    void (*takeDefaults)(CFormDef& def, CKwDoc& doc);
    // Runs the row's dialog (row -1: a new row); answers whether OK stored it.
    bool (*edit)(CFormDef& def, CKwDoc& doc, int row, QWidget* parent);
    void (*erase)(CFormDef& def, int row);
    std::string (*copy)(const CFormDef& def, const std::vector<int>& rows);
    // Answers how many rows were added.
    int (*paste)(CFormDef& def, std::string_view text);
    // Whether a row may be added (telling the user why not) or deleted; none: always.
    bool (*mayAdd)(const CFormDef& def) = nullptr;
    bool (*mayDelete)(const CFormDef& def, int row) = nullptr;
};

class CPublicRowList : public CPublicPageList {
    Q_OBJECT

  public:
    CPublicRowList(CFormDef& def, CKwDoc& doc, const PublicRowKind& kind, QWidget* parent);

    void FillList() override;
    void TakeDefaults() override;
    int GetColumnFormat(int column) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;

    // Open and cut are not offered: a row is changed, copied and pasted.
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override { return kind_.clipboardFormat; }
    void GetIcons(std::vector<int>& ids) const override { ids = {kind_.icon}; }
    void CopyItems(bool cut) override;
    void Paste() override;

  private:
    int RowCount() const { return kind_.count(Definition()); }
    bool MayDelete(int row) const;

    const PublicRowKind& kind_;
};

// A page of the sheet holding one row list alone, in report view with grid lines.
class CPublicRowPage : public QWidget {
    Q_OBJECT

  public:
    CPublicRowPage(CFormDef& def, CKwDoc& doc, const PublicRowKind& kind, QWidget* parent);
    CPublicRowList& List() const { return *list_; }

  private:
    CPublicRowList* list_;
};
