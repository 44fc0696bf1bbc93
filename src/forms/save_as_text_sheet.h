#pragma once
// The save-as-text wizard: page 1 chooses the columns, page 2 previews the text, page 3 names the
// new file and Finish writes it. The pages are stacked in one dialog with the wizard buttons Back,
// Next, Finish and Cancel; every control carries its page control id. Neither class declares signals
// or slots of its own, so they carry no meta-object: find the list by dynamic_cast, not qobject_cast.
#include <functional>
#include <string>
#include <vector>

#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class CKwDoc;
class QStackedWidget;

// The column list of page 1: check boxes, no context menu entries, the first three columns left.
class CTextColumnList : public CKwListCtrl {
  public:
    explicit CTextColumnList(QWidget* parent = nullptr) : CKwListCtrl(parent) {}
    // Called after a check mark changed, with the number of ticked items.
    std::function<void(int)> onTickedCountChanged;

    int TickedCount() const;
    bool OnItemMarkChanging(int item, bool marked) override;
    void AdjustContextMenu(QMenu& popup) override;
    int GetColumnFormat(int column) const override { return column < 3 ? 0 : 2; }
};

class CSaveAsTextSheet : public CKwDlg {
  public:
    enum Page { kColumnsPage = 0, kPreviewPage = 1, kFilePage = 2 };

    explicit CSaveAsTextSheet(CKwDoc& doc, QWidget* parent = nullptr);

    int CurrentPage() const;
    // Display positions (from 0) of the ticked columns, in display order.
    std::vector<int> TickedPositions() const;
    // The preview as shown, with CR LF after each row.
    const std::string& PreviewText() const { return m_strPreview; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void OnOK() override;

  private:
    QWidget* BuildColumnsPage();
    QWidget* BuildPreviewPage();
    QWidget* BuildFilePage();
    void FillColumnList();
    void ShowPage(int page);
    void UpdateButtons();
    void Finish();

    CKwDoc& m_Doc;
    QStackedWidget* m_pPages = nullptr;
    CTextColumnList* m_pList = nullptr;
    std::string m_strPreview;
};
