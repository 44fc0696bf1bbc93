/*
 * Fills the grid view from a form document: column widths, row count and read-only state at a
 * layout reset, and cell texts at drawing time. The total line is worked out afresh for the page
 * being drawn, by helper functions that get the document's columns, cells and formulas, and its
 * sums, caption and borders are drawn in separate steps around the base class's drawing.
 * m_TotalColumns carries the columns from ComputeTotals to AddRowToTotals and FormatTotal, so
 * those two rely on it having run first. Refresh loads the document again and brings row count,
 * cursor and scroll sizes back in line with it.
 */
#include "forms/kw_forth_view.h"

#include <QListWidget>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "core/number_text.h"
#include "forms/kw_doc.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "shell/info_box.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"

namespace {

KwTotalsPage TotalsPage(const CKwDoc& doc, const CFormDC& dc, int bodyRows, int rowsPerPage) {
    return {dc.IsPrinting(), doc.GetPageSum(), bodyRows, dc.FirstRow(), rowsPerPage};
}

CKwMainFrm* MainFrame() {
    CKwApp* app = CKwApp::Instance();
    return app ? app->GetMainFrame() : nullptr;
}

}  // namespace

// While this constructor runs, virtual calls stop at CForthView, so overrides of a module view are
// not reached from ResetView here.
CForthView::CForthView(CKwDoc* doc, QWidget* parent) : CThirdView(doc, parent) {
    RegisterViewCommands();
    ResetView();
}

void CForthView::RegisterViewCommands() {
    Commands().On(res::kCmdPrintPreview, [this] { OnPrintPreview(false); });
    Commands().On(res::kCmdOverlayPreview, [this] { OnPrintPreview(true); });
    Commands().On(res::kCmdRefreshView, [this] { Refresh(); });
    // File/New is offered only while the view is editable; File/Open has no such condition.
    Commands().On(
        res::kCmdFileNew, [this] { ReopenForm(false); }, [this](CommandState& s) { s.Enable(IsEditable()); });
    Commands().On(res::kCmdFileOpen, [this] { ReopenForm(true); });
}

// ---- Layout and cells from the document.

const CFormDef* CForthView::GetFormDef() {
    return m_pDoc ? &m_pDoc->Definition() : nullptr;
}

void CForthView::ResetLayout() {
    if (m_pDoc) {
        // Brings the state up to date first, because m_bEditable is taken from it two lines below.
        m_pDoc->UpdateReadOnly();
        m_Geo.screenMargins = {10, 10, 10, 10};
        m_bEditable = !m_pDoc->IsReadOnlyState();
        // An empty document still gets one body row.
        m_Geo.bodyRows = std::max(1, static_cast<int>(m_pDoc->m_Rows.size()));
        // With no displayed column the column definitions are left as they were.
        if (m_pDoc->GetDisplayCount() >= 1) {
            std::vector<int> widths;
            for (int i = 0; i < m_pDoc->GetDisplayCount(); ++i)
                widths.push_back(m_pDoc->GetDisplayWidth(i));
            DefineColumns(widths);
        }
        if (CKwMainFrm* main = MainFrame()) {
            if (m_bEditable && UsesInfoBox()) main->ShowControlBar(res::kBarInfoBox, true);
            // The findings list is emptied at every layout reset, also for read-only views, which
            // do not open the box themselves.
            if (QListWidget* list = GetInfoBoxList()) list->clear();
        }
    }
    // The base class comes last, when the margins, rows and columns it lays out are already set.
    CThirdView::ResetLayout();
}

QListWidget* CForthView::GetInfoBoxList() const {
    CKwMainFrm* main = MainFrame();
    return main && main->InfoBox() ? main->InfoBox()->ListBox() : nullptr;
}

// Draws one cell in three stages: the overlay filter for head and foot notes, the module view's
// own drawing, then the document's text. Body cells take alignment and decimals from their column;
// areas other than body, head and foot draw nothing here.
void CForthView::DrawCellText(CFormDC& dc, int row, int column, std::string_view area) {
    if (!m_pDoc) return;
    const FormArea a = ParseFormArea(area);
    if (dc.IsPrinting() && dc.IsOverlay() && (a == FormArea::kHead || a == FormArea::kFoot)) {
        // Notes not marked for overlay printing stay off the preprinted paper.
        const std::vector<KwNoteLine>& lines =
            a == FormArea::kHead ? m_pDoc->m_HeadNotes : m_pDoc->m_TailNotes;
        if (row < 0 || row >= static_cast<int>(lines.size()) ||
            column >= static_cast<int>(lines[row].notes.size()))
            return;
        // The line holds indexes into the definition's notes. An index outside them makes at()
        // throw instead of reading past the end.
        if (m_pDoc->Definition().notes.at(static_cast<std::size_t>(lines[row].notes[column])).bIsUse == 0)
            return;
    }
    if (DrawOwnCell(dc, row, column, area) != 0) return;
    KwCellText cell;
    if (a == FormArea::kText) {
        if (column < 0 || column >= m_pDoc->GetDisplayCount() ||
            !m_pDoc->GetCellText(row, column, area, cell))
            return;
        const KwColumnWork& work = m_pDoc->DisplayedWork(column);
        std::string text = cell.text;
        // The text is turned into a number and back, so that the column's least and greatest
        // decimals apply whatever form the document stored.
        if (work.type.starts_with("NUMBER"))
            text = FormatNumber(TextToDouble(text), 0, work.minDecimals, work.maxDecimals);
        DrawCellByName(row, column, dc, text, work.align, "TEXT", 0);
        return;
    }
    if (a != FormArea::kHead && a != FormArea::kFoot) return;
    const std::vector<CKwPairArray>& notes = a == FormArea::kHead ? m_Geo.headNotes : m_Geo.footNotes;
    if (row < 0 || row >= static_cast<int>(notes.size()) || column < 0 || column >= notes[row].GetSize())
        return;
    if (!m_pDoc->GetCellText(row, column, area, cell)) return;
    // For notes the pair's first value takes the place of the body's column number, and "PERCENT"
    // that of the alignment.
    DrawCellByName(row, notes[row].GetAt(column).first, dc, cell.text, "PERCENT", std::string(area), 0);
}

// ---- The total line.

void CForthView::ComputeTotals(CFormDC& dc) {
    if (!m_pDoc) return;
    m_TotalColumns = TotalColumnsOf(*m_pDoc);
    const KwTotalsPage page =
        TotalsPage(*m_pDoc, dc, Geometry().AreaRows(FormArea::kText), GetRowsPerPage(dc.IsPrinting()));
    // One sum per entry of m_TotalColumns, in the same order; a module view overriding
    // AddRowToTotals must keep to it.
    std::vector<double> sums(m_TotalColumns.size(), 0.0);
    const auto [first, last] = TotalRowRange(page);
    // The last row is included. When it lies before the first, no row is added and the sums stay
    // zero.
    for (int row = first; row <= last; ++row)
        AddRowToTotals(row, sums);
    std::vector<std::string> line = TotalLineTexts(m_TotalColumns, sums, FormulasOf(*m_pDoc));
    FormatTotal(line, dc);
}

void CForthView::AddRowToTotals(int row, std::vector<double>& sums) {
    if (!m_pDoc) return;
    AddRowToSums(m_TotalColumns, row, CellsOf(*m_pDoc), sums);
}

void CForthView::FormatTotal(std::vector<std::string>& texts, CFormDC& dc) {
    const std::vector<std::string> shown = ShownTotals(m_TotalColumns, texts);
    // The texts run parallel to m_TotalColumns, so a column's index picks both its text and its
    // Shown flag.
    for (int c = 0; c < static_cast<int>(shown.size()); ++c)
        if (m_TotalColumns[c].Shown()) DrawCellByName(0, c, dc, shown[c], "RIGHT", "FORMFOOT", 0);
}

// Uses repaint rather than update, so the line is redrawn before this returns. The strip takes in
// the border pixels: a line from 300 to 324 repaints 299 up to and including 324.
void CForthView::RefreshTotals() {
    if (!HasTotalLine()) return;
    const FormDevice device = ScreenDevice();
    const int top = GetRowTop(0, device, "FORMFOOT");
    const int bottom = GetRowTop(1, device, "FORMFOOT");
    viewport()->repaint(QRect(0, top - 1, viewport()->width(), bottom - top + 2));
}

void CForthView::GetTotalCaption(CFormDC& dc) {
    if (!m_pDoc) return;
    const KwTotalCaption caption =
        TotalCaption(TotalColumnsOf(*m_pDoc), dc.IsPrinting(), m_pDoc->GetPageSum());
    // A negative column means that the line has no caption.
    if (caption.column >= 0) DrawCellByName(0, caption.column, dc, caption.text, "MID", "FORMFOOT", 0);
}

void CForthView::DrawTotals(CFormDC& dc) {
    if (!m_pDoc) return;
    const std::vector<KwTotalColumn> columns = TotalColumnsOf(*m_pDoc);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        if (columns[c].TakesPart()) DrawFormFootLines(c, dc);
}

void CForthView::DrawTotalFrame(CFormDC& dc) {
    GetTotalCaption(dc);
    DrawTotals(dc);
}

// Draws the left and right border of one total cell; column 2 gets lines at edges 2 and 3. Overlay
// printing leaves them out, as the paper already carries its lines.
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

// The totals are computed and written before the base class draws, and the cell borders come after
// it.
void CForthView::DrawExtra(CFormDC& dc) {
    if (HasTotalLine()) ComputeTotals(dc);
    CThirdView::DrawExtra(dc);
    if (HasTotalLine()) DrawTotals(dc);
}

void CForthView::PrepareTitleAreas(CFormDC& dc) {
    if (HasTotalLine()) DrawTotalFrame(dc);
    CThirdView::PrepareTitleAreas(dc);
}

// ---- Refresh and reopening.

void CForthView::Refresh() {
    if (!m_pDoc) return;
    // The load fills an empty document, as at opening; what was shown would otherwise stay above it.
    // A load that fails (another program holds the file) gives the window back what it showed.
    auto shownRows = std::exchange(m_pDoc->m_Rows, {});
    auto shownMarks = std::exchange(m_pDoc->m_RowMarks, {});
    try {
        // The load can throw, and the saved rows and marks are then moved back before the
        // exception goes on to the caller.
        m_pDoc->LoadData();
    } catch (...) {
        m_pDoc->m_Rows = std::move(shownRows);
        m_pDoc->m_RowMarks = std::move(shownMarks);
        throw;
    }
    // Keeps at least one row, so that the clamping below cannot give row -1.
    if (m_pDoc->m_Rows.empty()) m_pDoc->AppendEmptyRow();
    m_Geo.bodyRows = static_cast<int>(m_pDoc->m_Rows.size());
    m_pDoc->Recalculate();
    m_pDoc->RecalculateNumbers();
    // Cursor and anchor may point past the shorter data: after going from 12 rows to 5, row 9
    // becomes row 4. This must come before the current cell is loaded.
    if (m_Cur.row >= m_Geo.bodyRows) m_Cur.row = m_Geo.bodyRows - 1;
    if (m_Anchor.row >= m_Geo.bodyRows) m_Anchor.row = m_Geo.bodyRows - 1;
    EnsureRowVisible();
    LoadCurrentCell();
    UpdateScrollSizes(true);
}
