/*
 * Adapts the form view to a report whose rows form a tree: it adds a refresh command to the
 * context menu, takes head texts from the document and leaves upper rows out of the totals. The
 * view holds only a plain pointer to its document and asks it how rows nest.
 */
#include "projects/ck_rpt_view.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"

CCkRptView::CCkRptView(CCkRptDoc* doc, QWidget* parent) : CForthView(doc, parent), doc_(doc) {
    ResetView();
}

void CCkRptView::ResetLayout() {
    Geometry().underRows = 1;
    CForthView::ResetLayout();
}

void CCkRptView::BuildContextMenu(QMenu& popup) {
    const QList<QAction*> actions = popup.actions();
    const auto selectAll =
        std::ranges::find_if(actions, [](QAction* a) { return a->data().toInt() == res::kCmdSelectAll; });
    auto* refresh = new QAction(QStringLiteral("刷新"), &popup);
    refresh->setData(res::kCmdRefreshView);
    connect(refresh, &QAction::triggered, this, [this] { OnCommand(res::kCmdRefreshView); });
    // Qt appends when the position is null, so the command still appears in a menu without a
    // select-all entry.
    popup.insertAction(selectAll == actions.end() ? nullptr : *selectAll, refresh);
}

void CCkRptView::AddRowToTotals(int row, std::vector<double>& sums) {
    const auto& rows = doc_->m_Rows;
    const auto r = static_cast<std::size_t>(row);
    if (r >= rows.size()) return;
    // A parent stands directly before its first child, so the next row is enough to recognise a
    // leaf. With a parent and two children only the children are added; the last row has no
    // successor and counts.
    if (r + 1 < rows.size() && doc_->IsBelow(rows[r], rows[r + 1])) return;
    CForthView::AddRowToTotals(row, sums);
}

void CCkRptView::PrepareNoteField(CFormHeadNote& note) {
    note.sWords = doc_->HeadText(note.sNote, note.sWords);
}

std::unique_ptr<CKwDocTemplate> MakeCkRptTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CCkRptDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            // The cast holds because this same template creates its documents as CCkRptDoc.
            return new CCkRptView(static_cast<CCkRptDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
