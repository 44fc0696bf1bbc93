// The view's audit (F7) and consolidation (F8) of the open sub-table: each runs its dialog on working
// copies, and only after OK does the view store what the dialog returns, as one undo step.
#include "reports/bb_audit_dlg.h"
#include "reports/bb_sum_dlg.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"
#include "res/report_group_ids.h"

namespace {

constexpr int kUndoSum = 2;

}  // namespace

void CKwbbView::RegisterCheckCommands() {
    // Both need an open sub-table of a report that is stored somewhere; audit not in the fetch layer.
    const auto allowed = [this](bool audit) {
        bool enabled = !IsEmptySheet() && !m_doc.m_bReadOnly && m_doc.m_bHasSubTable;
        if (audit) enabled = enabled && m_doc.m_nEditMode != 1;
        if (m_doc.m_nSaveKind != 0) enabled = enabled && m_doc.m_nReportNo > 0 && !m_doc.m_strSubNo.empty();
        return enabled;
    };
    Commands().On(
        res::kCmdReportAudit, [this] { OnAudit(); },
        [allowed](CommandState& state) { state.Enable(allowed(true)); });
    Commands().On(
        res::kCmdReportSum, [this] { OnSum(); },
        [allowed](CommandState& state) { state.Enable(allowed(false)); });
}

void CKwbbView::OnAudit() {
    CBbAuditDlg dialog(m_doc, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_doc.CloseTypingUndo();
    const CKwbbData before = m_doc.m_dataMain;
    m_doc.m_nEditMode = m_doc.m_bHasSubTable ? 3 : 0;
    m_doc.SetLayerTexts(dialog.Walk().Formulas(), 2);
    m_doc.PushDiffUndo(before, bb::kUndoAudit);
    RedrawAllPanes();
}

void CKwbbView::OnSum() {
    CBbSumDlg dialog(m_doc, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_doc.CloseTypingUndo();
    const CKwbbData before = m_doc.m_dataMain;
    m_doc.m_nEditMode = m_doc.m_bHasSubTable ? 3 : 0;
    m_doc.SetLayerTexts(dialog.Texts(), m_doc.m_nEditMode);
    m_doc.PushDiffUndo(before, kUndoSum);
    RedrawAllPanes();
}
