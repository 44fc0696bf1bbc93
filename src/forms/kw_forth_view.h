#pragma once
// The fourth level of the form view chain: body cells in their column formats and the total line
// under the body with its caption and cell borders.
#include <string_view>

#include "forms/kw_third_view.h"

class CForthView : public CThirdView {
  public:
    explicit CForthView(CKwDoc* doc, QWidget* parent = nullptr) : CThirdView(doc, parent) {}

    // Works out the total line of the page drawn and draws it.
    virtual void ComputeTotals(CFormDC& dc);
    virtual void GetTotalCaption(CFormDC& dc);
    virtual void DrawTotals(CFormDC& dc);
    virtual void DrawFormFootLines(int column, CFormDC& dc);

  protected:
    void DrawExtra(CFormDC& dc) override;
    void PrepareTitleAreas(CFormDC& dc) override;
    bool HasTotalLine() const { return Geometry().AreaRows(FormArea::kFormFoot) > 0; }
};
