#pragma once
// The voucher side's share of the ledger's standard-interface exchange: "凭证.txt" and "余额.txt".
// The voucher store implements it; the application hands it to the ledger module type, which runs it
// in its place among the ledger's files.
#include <string_view>

#include "core/data_access.h"

class CZwVoucherTextExchange {
  public:
    virtual ~CZwVoucherTextExchange() = default;

    // Writes the file into the current folder from the year database.
    virtual void ExportVouchersText(CDaoDatabase* db) = 0;
    virtual void ExportBalancesText(CDaoDatabase* db) = 0;
    // Reads the file that the description names from the current folder into the year database.
    virtual void ImportBalanceFile(std::string_view description, CDaoDatabase* db) = 0;
    virtual void ImportVoucherFile(std::string_view description, CDaoDatabase* db) = 0;
};
