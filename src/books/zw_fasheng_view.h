#pragma once
// The view of the balance table: drill-down into the sub-accounts of a row and back, the level and
// record options of the context menu, the account name drawn in the code column of the full table,
// and the total line with signed balances and their direction.
#include "books/book_table_view.h"
#include "books/zw_fasheng.h"

class CZwFaShengEView : public CBookTableView {
    Q_OBJECT

  public:
    explicit CZwFaShengEView(CZwFaShengEDoc* doc, QWidget* parent = nullptr);

    void ResetLayout() override;
    void ComputeTotals(CFormDC& dc) override;

    // "子目余额": the sub-accounts of the current row's account.
    void DrillDown();
    // "后退": the parent account again, with the row of the account left current.
    void DrillUp();
    void Refresh();

  protected:
    std::vector<MenuEntry> LeadingItems() const override;
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    // Reads the rows again after a change of the document's conditions, keeping the current row.
    void Reload(int row);

    CZwFaShengEDoc* doc_;
};
