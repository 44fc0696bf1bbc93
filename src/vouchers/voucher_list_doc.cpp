/*
 * Runs the voucher list dialog for a document that is never opened, and builds the template that
 * joins the voucher document to its view. The dialog gets this document's own form settings, which
 * are stored once it returns.
 */
#include "vouchers/voucher_list_doc.h"

#include "core/root_app.h"
#include "forms/form_storage.h"
#include "forms/kw_doc_template.h"
#include "res/ledger_ids.h"
#include "vouchers/kwzwpz_doc.h"
#include "vouchers/kwzwpz_view.h"
#include "vouchers/pz_list_dlg.h"

bool CZwPzListDoc::QueryParameters(int /*mode*/) {
    CRootApp* app = CRootApp::Instance();
    CDaoDatabase* db = app ? app->GetYearDatabase() : nullptr;
    if (!db) return false;
    RunVoucherListDialog(db, FormSettings(), 0);
    // The document never opens, so it stores the settings itself as a closing document would.
    if (CDaoDatabase* settings = app->GetSettingsDatabase())
        SaveFormSettings(settings, GetModule(), GetFormNumber(), FormSettings());
    // False is the answer after a finished dialog as well as without a year database, so it does
    // not signal a failure.
    return false;
}

std::unique_ptr<CKwDocTemplate> MakeVoucherTemplate(const LedgerTemplateRow& row) {
    return std::make_unique<CKwDocTemplate>(res::kMenuLedger, CKwDocTemplate::MakeDocument<CKwzwpzDoc>(),
                                            CKwDocTemplate::FrameKind::Form, MakeVoucherView, row.module,
                                            row.copyFlag);
}
