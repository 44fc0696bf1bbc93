#include "vouchers/voucher_exchange.h"

#include "platform/prompt.h"
#include "vouchers/voucher_text.h"

void CZwVoucherExchange::ExportVouchersText(CDaoDatabase* db) {
    ::ExportVouchersText(db);
}

void CZwVoucherExchange::ExportBalancesText(CDaoDatabase* db) {
    ::ExportBalancesText(db);
}

void CZwVoucherExchange::ImportBalanceFile(std::string_view description, CDaoDatabase* db) {
    ::ImportBalanceFile(description, db);
}

void CZwVoucherExchange::ImportVoucherFile(std::string_view description, CDaoDatabase* db) {
    const std::string message = ::ImportVoucherFile(description, db);
    if (!message.empty()) platform::prompt().message(message);
}
