#pragma once
// The voucher store's files in the ledger's standard-interface exchange: the ledger module type
// writes and reads "凭证.txt" and "余额.txt" through this.
#include "ledger/zw_voucher_exchange.h"

class CZwVoucherExchange final : public CZwVoucherTextExchange {
  public:
    void ExportVouchersText(CDaoDatabase* db) override;
    void ExportBalancesText(CDaoDatabase* db) override;
    std::unique_ptr<CZwVoucherTextImport> ReadImportFiles(std::string_view description,
                                                          const InterchangeChart& chart) override;
};
