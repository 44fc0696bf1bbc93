#pragma once
// The view of the project and unit detail table: the limit captions and the report period in the head,
// "刷新" in the grid's context menu, and page totals over the leaf rows only (an upper row repeats the
// sums of the rows below it).
#include <memory>
#include <vector>

#include "forms/kw_doc_template.h"
#include "forms/kw_forth_view.h"
#include "ledger/zw_data_type.h"
#include "projects/ck_rpt_doc.h"

class QMenu;

class CCkRptView : public CForthView {
    Q_OBJECT

  public:
    explicit CCkRptView(CCkRptDoc* doc, QWidget* parent = nullptr);

    void ResetLayout() override;
    void BuildContextMenu(QMenu& popup) override;
    void AddRowToTotals(int row, std::vector<double>& sums) override;
    CCkRptDoc* RptDoc() const { return doc_; }

  protected:
    void PrepareNoteField(CFormHeadNote& note) override;

  private:
    CCkRptDoc* doc_;
};

// The template of the ledger's row 261, for CZwDataType::SetTemplateMaker(261, ...).
std::unique_ptr<CKwDocTemplate> MakeCkRptTemplate(const LedgerTemplateRow& row);
