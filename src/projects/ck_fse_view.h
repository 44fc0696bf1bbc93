#pragma once
// The view of the project and unit balance table: the ledger balance table's view with the head texts
// "限制1" to "限制3" and "查明细账" (43111), which opens the project and unit detail ledger (row 260)
// on the current row's project or unit.
#include "books/zw_fasheng_view.h"
#include "projects/ck_fse_doc.h"

class CCkFseView : public CZwFaShengEView {
    Q_OBJECT

  public:
    explicit CCkFseView(CCkFseDoc* doc, QWidget* parent = nullptr);

    // "查明细账": the detail ledger of the current row; null when it cannot be opened.
    CKwDoc* OpenDetailLedger();

  protected:
    std::vector<MenuEntry> LeadingItems() const override;
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CCkFseDoc* doc_;
};
