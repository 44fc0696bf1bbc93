// Print preview with the frame's bars out of the way, and reopening the form for File/New and
// File/Open.
#include <QStatusBar>
#include <QToolBar>

#include "core/root_app.h"
#include "forms/kw_child_frm.h"
#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "forms/kw_forth_view.h"
#include "res/menu_ids.h"
#include "shell/kw_app.h"
#include "shell/main_frame.h"

namespace {

// Climbs from the view's parent to the nearest enclosing child frame; null when there is none.
CFormChildFrm* FrameOf(QWidget* view) {
    for (QWidget* w = view ? view->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<CFormChildFrm*>(w)) return frame;
    return nullptr;
}

CKwMainFrm* MainFrameOf() {
    CKwApp* app = CKwApp::Instance();
    return app ? app->GetMainFrame() : nullptr;
}

// The template that opened the document.
CKwDocTemplate* TemplateOf(const CKwDoc* doc) {
    // Finds the template by the document's address, going through the open documents of each
    // template.
    CRootApp* app = CRootApp::Instance();
    if (!app) return nullptr;
    for (CKwDocTemplate* docTemplate : app->GetDocTemplates())
        for (const auto& open : docTemplate->GetDocuments())
            if (open.get() == doc) return docTemplate;
    return nullptr;
}

}  // namespace

// Notes which bars are shown, then hides them all. A bar or frame that does not exist counts as
// hidden.
CForthView::BarStates CForthView::HideBars() {
    BarStates states;
    CFormChildFrm* frame = FrameOf(this);
    CKwMainFrm* main = MainFrameOf();
    // isHidden tells whether the bar itself was hidden; isVisible would also be false when just a
    // parent window is not shown.
    if (frame && frame->ToolBar()) states.toolBar = !frame->ToolBar()->isHidden();
    if (frame && frame->StatusBar()) states.statusBar = !frame->StatusBar()->isHidden();
    if (main) {
        states.templateBox = main->IsBarVisible(res::kBarTemplateBox);
        states.infoBox = main->IsBarVisible(res::kBarInfoBox);
    }
    // The default states are all false, so restoring them hides every bar.
    RestoreBars(BarStates{});
    return states;
}

void CForthView::RestoreBars(const BarStates& states) {
    CFormChildFrm* frame = FrameOf(this);
    if (frame && frame->ToolBar()) frame->ToolBar()->setVisible(states.toolBar);
    if (frame && frame->StatusBar()) frame->StatusBar()->setVisible(states.statusBar);
    if (CKwMainFrm* main = MainFrameOf()) {
        main->ShowControlBar(res::kBarTemplateBox, states.templateBox);
        main->ShowControlBar(res::kBarInfoBox, states.infoBox);
    }
}

// PrintPreview returns after its dialog has closed, or at once when no printer can be prepared.
// Either way the end step follows and puts the bars back.
void CForthView::OnPrintPreview(bool overlay) {
    if (overlay) SetOverlayPrinting(true);
    m_SavedBars = HideBars();
    PrintPreview();
    OnEndPrintPreview();
}

void CForthView::OnEndPrintPreview() {
    RestoreBars(m_SavedBars);
    // Overlay printing is switched off after a plain preview too.
    SetOverlayPrinting(false);
    UpdateScrollSizes(true);
}

void CForthView::ReopenForm(bool open) {
    CKwDoc* doc = m_pDoc;
    CKwDocTemplate* docTemplate = doc ? TemplateOf(doc) : nullptr;
    const CFormItem* found = docTemplate ? docTemplate->FindItem(doc->GetFormNumber()) : nullptr;
    if (!found) return;
    // A copy, because the item is still needed after the document has been closed.
    const CFormItem item = *found;
    // Closing takes the window and this view with it once control is back in the event loop;
    // nothing of the view is used after this.
    doc->CloseDocument();
    // The document is already closed here, so an item that is disabled or refuses File/New is not
    // opened again.
    if (!item.IsEnabled() || (!open && item.RefusesNew())) return;
    if (!docTemplate->OpenFormItem(item, open ? 1 : 0, true, false)) return;
    // The template box and the attached modules are touched only once the form has opened.
    if (CKwApp* app = CKwApp::Instance()) {
        app->ShowTemplateBox(false);
        app->AttachedModules().clear();
    }
}
