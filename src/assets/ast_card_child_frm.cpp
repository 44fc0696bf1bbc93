/*
 * Builds the fixed-asset card window: a splitter with the card list and the card form over one
 * shared document. The template makes the frame, and the frame's static function makes the two
 * panes, which find each other through the document.
 */
#include "assets/ast_card_child_frm.h"

#include <QSplitter>

#include "assets/ast_card_doc.h"
#include "assets/ast_card_frm_view.h"
#include "assets/ast_card_list_view.h"
#include "ledger/zw_data_type.h"
#include "res/ledger_ids.h"

namespace {

constexpr int kListWidth = 120;
constexpr int kFormWidth = 662;

}  // namespace

CAstCardChildFrm::CAstCardChildFrm(int resourceId, CKwDoc* document) : CFormChildFrm(resourceId, document) {}

QWidget* CAstCardChildFrm::OnCreateClient(CKwDoc& document, QWidget* parent) {
    auto* card = dynamic_cast<CAstCardDoc*>(&document);
    if (!card) return nullptr;
    // Qt's parent chain owns the splitter and both panes, so nothing here deletes them.
    auto* splitter = new QSplitter(Qt::Horizontal, parent);
    auto* list = new CAstCardListView(card, splitter);
    auto* form = new CAstCardFrmView(card, splitter);
    splitter->addWidget(list);
    splitter->addWidget(form);
    // Pane 1, the form, takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kListWidth, kFormWidth});
    // Both panes exist before either gets its initial update.
    list->OnInitialUpdate();
    form->OnInitialUpdate();
    return splitter;
}

CommandTarget* CAstCardChildFrm::RoutedView() const {
    auto* card = dynamic_cast<CAstCardDoc*>(GetDocument());
    return card ? card->FormView() : nullptr;
}

CAstCardTemplate::CAstCardTemplate(int resourceId, int module, int copyFlag)
    : CKwDocTemplate(resourceId, MakeDocument<CAstCardDoc>(), FrameKind::Form,
                     &CAstCardChildFrm::OnCreateClient, module, copyFlag) {}

CKwChildFrm* CAstCardTemplate::CreateNewFrame(CKwDoc* document, CKwChildFrm* /*other*/) {
    auto* frame = new CAstCardChildFrm(GetResourceId(), document);
    if (!frame->OnCreate()) {
        // A frame that could not be created is closed here; the caller gets null.
        frame->CloseForDocument();
        return nullptr;
    }
    return frame;
}

std::unique_ptr<CKwDocTemplate> MakeAstCardTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CAstCardTemplate>(res::kMenuLedger, row.module, row.copyFlag);
}
