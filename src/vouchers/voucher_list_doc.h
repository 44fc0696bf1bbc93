#pragma once
// The ledger's "记账凭证" template (module 100). Its document begins, as the voucher document does,
// with the voucher list dialog over the form's remembered settings; the voucher window that shows
// the chosen vouchers is not built yet, so the opening ends after the dialog.
#include <memory>

#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"

class CZwPzListDoc : public CKwDoc {
  public:
    // Runs the list in mode 0 and stores the settings; never opens a window.
    bool QueryParameters(int mode) override;
};

// The template of the row, for CZwDataType::SetTemplateMaker(100, ...).
std::unique_ptr<CKwDocTemplate> MakeVoucherTemplate(const LedgerTemplateRow& row);
