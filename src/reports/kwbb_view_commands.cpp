// The view's commands that reach the whole sheet: inserting rows and columns, undo and redo, and
// which layer of the cells is shown and edited.
#include "reports/bb_calc_dlg.h"
#include "reports/bb_row_col_dlg.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/forms_ids.h"
#include "res/report_ids.h"

namespace {

constexpr int kMaxRows = 900;
constexpr int kMaxColumns = 60;

struct EditMode {
    int id;
    int layer;
};
constexpr EditMode kEditModes[] = {
    {res::kCmdEditMother, 0}, {res::kCmdEditFetch, 1}, {res::kCmdEditAudit, 2}, {res::kCmdEditSub, 3}};

}  // namespace

void CKwbbView::RegisterCommands() {
    Commands().On(
        res::kCmdInsertRowsCols, [this] { OnInsertRowsCols(); },
        [this](CommandState& state) {
            const CKwbbData& sheet = m_doc.m_dataMain;
            state.Enable(sheet.nRowNum < kMaxRows && sheet.nColNum < kMaxColumns && !m_doc.m_bReadOnly);
        });
    Commands().On(
        res::kCmdUndo, [this] { Replay(true); },
        [this](CommandState& state) { state.Enable(m_doc.CanUndo()); });
    Commands().On(
        res::kCmdRedo, [this] { Replay(false); },
        [this](CommandState& state) { state.Enable(m_doc.CanRedo()); });
    Commands().On(
        res::kCmdReportCalc, [this] { OnCalculate(); },
        [this](CommandState& state) {
            // A calculation fills an open sub-table, of a report that is stored somewhere.
            bool enabled =
                !IsEmptySheet() && !m_doc.m_bReadOnly && m_doc.m_nEditMode != 2 && m_doc.m_bHasSubTable;
            if (m_doc.m_nSaveKind != 0)
                enabled = enabled && m_doc.m_nReportNo > 0 && !m_doc.m_strSubNo.empty();
            state.Enable(enabled);
        });
    for (const EditMode& mode : kEditModes) {
        const int layer = mode.layer;
        Commands().On(
            mode.id,
            [this, layer] {
                m_doc.CloseTypingUndo();
                m_doc.m_nEditMode = layer;
                m_doc.m_dataMain.nCaret = 0;
                RedrawAllPanes();
            },
            [this, layer](CommandState& state) {
                const bool sheet = !IsEmptySheet();
                state.Enable(layer == 3 ? sheet && m_doc.m_bHasSubTable : layer == 0 || sheet);
                state.SetCheck(m_doc.m_nEditMode == layer);
            });
    }
}

void CKwbbView::OnInsertRowsCols() {
    CKwbbData& sheet = m_doc.m_dataMain;
    CBbRowColDlg dialog(sheet.nRowNum, sheet.nColNum, sheet.ptCur.x, sheet.ptCur.y, this);
    if (dialog.exec() != QDialog::Accepted || (dialog.m_nRows == 0 && dialog.m_nCols == 0)) return;
    m_doc.CloseTypingUndo();
    const CBbStructEdit edit{dialog.m_nStartCol, dialog.m_nStartRow, dialog.m_nCols, dialog.m_nRows};
    m_doc.PushStructureUndo(sheet, edit);
    m_doc.InsertCols(edit.column, edit.columns);
    m_doc.InsertRows(edit.row, edit.rows);
    UpdateScrollBars();
    MoveCurrentCell(sheet.ptCur.x, sheet.ptCur.y);
}

void CKwbbView::Replay(bool fromUndo) {
    if (!m_doc.ReplayUndo(fromUndo)) return;
    UpdateScrollBars();
    MoveCurrentCell(m_doc.m_dataMain.ptCur.x, m_doc.m_dataMain.ptCur.y);
}

void CKwbbView::OnCalculate() {
    CBbCalcDlg dialog(m_doc, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_doc.CloseTypingUndo();
    const CKwbbData before = m_doc.m_dataMain;
    m_doc.m_nEditMode = m_doc.m_bHasSubTable ? 3 : 0;
    m_doc.SetLayerTexts(dialog.Walk().Texts(), m_doc.m_nEditMode);
    m_doc.SetLayerTexts(dialog.Walk().Formulas(), 1);
    m_doc.PushDiffUndo(before, bb::kUndoCalculation);
    RedrawAllPanes();
}
