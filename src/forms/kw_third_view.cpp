#include "forms/kw_third_view.h"

#include <QDate>

#include "forms/form_definition.h"

void CThirdView::OnInitialUpdate() {
    m_nPageParity = 0;
    CSecondView::OnInitialUpdate();
}

void CThirdView::DrawAreaTextByName(int row, CFormDC& dc, std::string_view text, std::string_view alignment,
                                    const std::string& area) {
    DrawAreaText(row, dc, text, alignment, area);
}

void CThirdView::DrawCellByName(int row, int position, CFormDC& dc, std::string_view text,
                                std::string_view mode, const std::string& area, int offset) {
    DrawCell(row, position, dc, text, mode, area, offset);
}

KwPageFieldContext CThirdView::PageContext(const CFormDC& dc) const {
    KwPageFieldContext context;
    context.printing = dc.IsPrinting();
    context.overlay = dc.IsOverlay();
    context.bodyRows = Geometry().AreaRows(FormArea::kText);
    context.rowsPerPage = GetRowsPerPage(dc.IsPrinting());
    context.firstRow = dc.FirstRow();
    const QDate today = QDate::currentDate();
    context.year = today.year();
    context.month = today.month();
    context.day = today.day();
    return context;
}

void CThirdView::FillPageField(CFormDC& dc, CFormHeadNote& note) {
    ::FillPageField(PageContext(dc), note);
}

void CThirdView::DrawPageFields(CFormDC& dc) {
    for (const CFormHeadNote& note : m_Def.notes) {
        CFormHeadNote copy = note;
        FillPageField(dc, copy);
        PrepareNoteField(copy);
        if (copy.sWords.empty() || copy.bIsSystem != 0) continue;
        if (dc.IsPrinting() && dc.IsOverlay() && !copy.bIsUse) continue;
        DrawCellByName(copy.nRow, copy.Position() * 10, dc, copy.sWords, "PERCENT",
                       copy.bIsTail ? "FOOT" : "HEAD", 0);
    }
}

void CThirdView::PrepareTitleAreas(CFormDC& dc) {
    if (!m_bLayoutReady || GetRowsPerPage(dc.IsPrinting()) == 0) return;
    DrawAreaTextByName(0, dc, m_Def.sFna, "MID", "TOPIC");
    DrawPageFields(dc);
    DrawHeadingBlocks(dc, m_Def, "FORMHEAD", "MID");
}
