#include "forms/kw_third_view.h"

#include <QDate>
#include <QResizeEvent>
#include <QShowEvent>

#include "core/data_file.h"
#include "core/root_app.h"
#include "forms/form_definition.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/print_ids.h"

namespace {

bool Begins(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

CThirdView::CThirdView(CKwDoc* doc, QWidget* parent) : CSecondView(doc, parent) {
    Commands().On(
        res::kCmdPrintOddPages, [this] { TogglePageParity(1); },
        [this](CommandState& s) { s.SetCheck(m_nPageParity == 1); });
    Commands().On(
        res::kCmdPrintEvenPages, [this] { TogglePageParity(2); },
        [this](CommandState& s) { s.SetCheck(m_nPageParity == 2); });
    // The print command repaints the window at once: the printed pages moved the layout's origin.
    Commands().On(res::kCmdPrint, [this] {
        Print(IsPrintDirect() ? res::kCmdPrintDirect : res::kCmdPrint);
        viewport()->repaint();
    });
    ResetView();
}

void CThirdView::OnInitialUpdate() {
    CSecondView::OnInitialUpdate();
    m_nPageParity = 0;
    m_bInitialUpdateDone = true;
    ResetView();
    UpdateScrollSizes(true);
}

void CThirdView::ResetView() {
    CSecondView::ResetView();
    // The reset loads the grid's three items again; once the window is set up they are extended.
    if (m_bInitialUpdateDone) ExtendContextMenu();
}

void CThirdView::showEvent(QShowEvent* event) {
    CSecondView::showEvent(event);
    // No frame sends the initial update: the first showing stands for it.
    if (!m_bInitialUpdateDone) OnInitialUpdate();
}

void CThirdView::resizeEvent(QResizeEvent* event) {
    CSecondView::resizeEvent(event);
    if (!m_bInitialUpdateDone) return;
    UpdateScrollSizes(true);
    ShowCaretIfVisible(true);
}

// ---- Layout.

void CThirdView::ResetLayout() {
    const CFormDef* def = GetFormDef();
    if (!def) {
        CSecondView::ResetLayout();
        return;
    }
    m_bLayoutReady = true;
    m_Geo.vertLines = false;
    m_Def = *def;
    if (m_Def.nTopNum < 1) return;
    // Print settings are kept per module and form.
    m_nPrintKey = m_Def.nFlag;
    m_Geo.setting.FieldMode = std::to_string(m_Def.nForm);
    SetAreaRows(m_Geo.bodyRows, m_Def.nTopNum, m_Geo.underRows, m_Def.GetNoteRowCount(false, true),
                m_Def.GetNoteRowCount(true, true));
    // The value fields of a note row are the cells the user types into, at their notes' places.
    for (const bool tail : {false, true}) {
        const int rows = tail ? m_Geo.footRows : m_Geo.headRows;
        for (int row = 0; row < rows; ++row) {
            std::vector<CKwPairArray::Pair> fields;
            for (const CFormHeadNote& note : m_Def.notes)
                if ((note.bIsTail != 0) == tail && note.nRow == row && note.bIsSystem != 0)
                    fields.emplace_back(note.Position() * 10, std::max(1, note.EditLength()));
            if (!fields.empty()) DefineNoteCells(tail ? "FOOT" : "HEAD", row, fields);
        }
    }
}

// ---- Drawing.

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
    if (const CRootApp* app = CRootApp::Instance()) {
        const CKwDataFile& file = app->GetDataFile();
        context.operatorName = file.GetOperatorName();
        context.operatorCode = file.GetOperatorCode();
    }
    return context;
}

std::string CThirdView::GetPageNumberText(CFormDC& dc, const CFormHeadNote& note) {
    return PageNumberText(PageContext(dc), note.sNote, note.sWords);
}

void CThirdView::FillPageField(CFormDC& dc, CFormHeadNote& note) {
    if (Begins(note.sNote, "页码") || Begins(note.sNote, "套打页码")) {
        note.sWords = GetPageNumberText(dc, note);
        return;
    }
    KwPageFieldContext context = PageContext(dc);
    // A print reads the unit and the supervisor again, as another operator may have changed them. The
    // screen shows what the program holds: a paint that read the file would wait on every repaint
    // while another program holds it.
    CRootApp* app = CRootApp::Instance();
    if (app && app->GetYearDatabase()) {
        CKwDataFile& file = app->GetDataFile();
        const bool reread = dc.IsPrinting();
        if (Begins(note.sNote, "主体名")) context.unitName = file.GetUnitName(reread);
        if (Begins(note.sNote, "主管名")) context.supervisor = file.GetSupervisor(reread);
        if (Begins(note.sNote, "当前时间")) context.fiscalYear = file.GetYear();
    }
    ::FillPageField(context, note);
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

void CThirdView::DrawExtra(CFormDC& dc) {
    // The title areas are left out in overlay printing; the page fields marked for it are not.
    if (m_bLayoutReady && dc.IsPrinting() && dc.IsOverlay()) DrawPageFields(dc);
}

void CThirdView::PrepareTitleAreas(CFormDC& dc) {
    if (!m_bLayoutReady || GetRowsPerPage(dc.IsPrinting()) == 0) return;
    DrawAreaTextByName(0, dc, m_Def.sFna, "MID", "TOPIC");
    DrawPageFields(dc);
    DrawHeadingBlocks(dc, m_Def, "FORMHEAD", "MID");
}

// ---- Printing odd or even pages.

int CThirdView::PrintedPage(int pass, int from, int to, int minPage, int maxPage) const {
    return ParityPage(m_nPageParity, from, to, minPage, maxPage, pass);
}
