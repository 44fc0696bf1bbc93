/*
 * Adds to the ledger balance table's view the way from a row to its detail ledger and the filling
 * of the head notes. The document supplies the head texts and the ledger's arguments, which join
 * the row's code to the conditions chosen; the view reads the code from cell 2 of the current row.
 */
#include "projects/ck_fse_view.h"

#include "core/root_app.h"
#include "forms/form_data_type.h"
#include "res/command_ids.h"
#include "res/ledger_ids.h"

namespace {

// The project and unit detail ledger of the module type.
constexpr int kDetailLedger = 260;

}  // namespace

CCkFseView::CCkFseView(CCkFseDoc* doc, QWidget* parent) : CZwFaShengEView(doc, parent), doc_(doc) {
    Commands().On(
        res::kCmdLookUp, [this] { OpenDetailLedger(); },
        [this](CommandState& state) {
            state.Enable(doc_->IsProjectAccount() && InBody() && !CurrentBodyCell(2).empty());
        });
}

std::vector<CBookTableView::MenuEntry> CCkFseView::LeadingItems() const {
    std::vector<MenuEntry> items = CZwFaShengEView::LeadingItems();
    // Goes in as the third entry, so the base list must hold at least two.
    items.insert(items.begin() + 2, MenuEntry{res::kCmdLookUp, "查明细账"});
    return items;
}

void CCkFseView::PrepareNoteField(CFormHeadNote& note) {
    CZwFaShengEView::PrepareNoteField(note);
    for (int i = 0; i < CCkFseDoc::kHeadTexts; ++i)
        if (note.sNote == "限制" + std::to_string(i + 1)) note.sWords = doc_->m_strHeadTexts[i];
}

CKwDoc* CCkFseView::OpenDetailLedger() {
    // The conditions of the menu rule are tested again, since this method is public and can be
    // called without the menu.
    if (!doc_->IsProjectAccount() || !InBody()) return nullptr;
    const std::string code = CurrentBodyCell(2);
    if (code.empty()) return nullptr;
    CRootApp* app = CRootApp::Instance();
    auto* type = app ? dynamic_cast<CFormDataType*>(app->FindDataTypeByIndex(doc_->GetTabIndex())) : nullptr;
    return type ? type->OpenForm(kDetailLedger, 0, doc_->DetailLedgerArgs(code)) : nullptr;
}

std::unique_ptr<CKwDocTemplate> MakeCkFseTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(
        res::kMenuLedger, CKwDocTemplate::MakeDocument<CCkFseDoc>(), CKwDocTemplate::FrameKind::Form,
        [](CKwDoc& document, QWidget* parent) -> QWidget* {
            return new CCkFseView(static_cast<CCkFseDoc*>(&document), parent);
        },
        row.module, row.copyFlag);
}
