#pragma once
// The ledger's "记账凭证" template (module 100): the voucher document in the voucher entry view.
// CZwPzListDoc runs the voucher list alone, for callers that want the list without a window.
#include <memory>

#include "forms/kw_doc.h"
#include "forms/kw_doc_template.h"
#include "ledger/zw_data_type.h"

class CZwPzListDoc : public CKwDoc {
  public:
    // Runs the list in mode 0 and stores the settings; never opens a window.
    bool QueryParameters(int mode) override;
};

// The voucher template of the row, for CZwDataType::SetTemplateMaker(100, ...).
std::unique_ptr<CKwDocTemplate> MakeVoucherTemplate(const LedgerTemplateRow& row);
