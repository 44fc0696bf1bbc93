#pragma once
// The voucher store's files in the ledger's standard-interface exchange: the ledger module type
// writes and reads "凭证.txt" and "余额.txt" through this.
#include "ledger/zw_voucher_exchange.h"

class CZwVoucherExchange final : public CZwVoucherTextExchange {
  public:
    void ExportVouchersText(CDaoDatabase* db) override;
    void ExportBalancesText(CDaoDatabase* db) override;
    void ImportBalanceFile(std::string_view description, CDaoDatabase* db) override;
    // A refused voucher file is reported to the user; nothing of it is stored then.
    void ImportVoucherFile(std::string_view description, CDaoDatabase* db) override;
};
