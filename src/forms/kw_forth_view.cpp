#include "forms/kw_forth_view.h"

#include "forms/form_totals.h"
#include "forms/kw_doc.h"

namespace {

KwTotalsPage TotalsPage(const CKwDoc& doc, const CFormDC& dc, int bodyRows, int rowsPerPage) {
    return {dc.IsPrinting(), doc.GetPageSum(), bodyRows, dc.FirstRow(), rowsPerPage};
}

}  // namespace

void CForthView::ComputeTotals(CFormDC& dc) {
    if (!m_pDoc) return;
    const KwTotalsPage page =
        TotalsPage(*m_pDoc, dc, Geometry().AreaRows(FormArea::kText), GetRowsPerPage(dc.IsPrinting()));
    const std::vector<std::string> shown = ::ComputeTotals(*m_pDoc, page);
    for (int c = 0; c < static_cast<int>(shown.size()); ++c)
        if (!shown[c].empty()) DrawCellByName(0, c, dc, shown[c], "RIGHT", "FORMFOOT", 0);
}

void CForthView::GetTotalCaption(CFormDC& dc) {
    if (!m_pDoc) return;
    const KwTotalCaption caption =
        TotalCaption(TotalColumnsOf(*m_pDoc), dc.IsPrinting(), m_pDoc->GetPageSum());
    if (caption.column >= 0) DrawCellByName(0, caption.column, dc, caption.text, "MID", "FORMFOOT", 0);
}

void CForthView::DrawTotals(CFormDC& dc) {
    if (!m_pDoc) return;
    const std::vector<KwTotalColumn> columns = TotalColumnsOf(*m_pDoc);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        if (columns[c].TakesPart()) DrawFormFootLines(c, dc);
}

void CForthView::DrawFormFootLines(int column, CFormDC& dc) {
    if (column < 0 || (dc.IsPrinting() && dc.IsOverlay())) return;
    const bool p = dc.IsPrinting();
    const int top = GetRowTop(0, dc.Device(), "FORMFOOT");
    const int bottom = GetRowTop(1, dc.Device(), "FORMFOOT");
    for (const int edge : {column, column + 1}) {
        const int x = GetColumnX(edge, p, "TEXT", 0);
        dc.Line(x, top, x, bottom, Geometry().setting.FormLine, dc.PenUnit());
    }
}

void CForthView::DrawExtra(CFormDC& dc) {
    if (HasTotalLine()) ComputeTotals(dc);
    if (HasTotalLine()) DrawTotals(dc);
}

void CForthView::PrepareTitleAreas(CFormDC& dc) {
    if (HasTotalLine()) GetTotalCaption(dc);
    CThirdView::PrepareTitleAreas(dc);
}
