/*
 * Connects the ledger's exchange interface to the functions that write and read the voucher text
 * files. An import has two steps: ReadImportFiles parses and checks the rows without a database,
 * and the object it returns keeps them until Store is given one.
 */
#include "vouchers/voucher_exchange.h"

#include "vouchers/voucher_text.h"

namespace {

class CheckedVoucherFiles final : public CZwVoucherTextImport {
  public:
    explicit CheckedVoucherFiles(VoucherTextRows rows) : rows_(std::move(rows)) {}
    InterchangeCounts Counts() const override {
        InterchangeCounts counts;
        counts.vouchers = static_cast<long>(rows_.vouchers.size());
        counts.openings = static_cast<long>(rows_.openings.size());
        // Lines are summed over the vouchers, and openings are counted apart from them.
        for (const ImportedVoucher& v : rows_.vouchers)
            counts.lines += static_cast<long>(v.lines.size());
        return counts;
    }
    void Store(CDaoDatabase* db) const override { StoreVoucherTextRows(rows_, db); }

  private:
    VoucherTextRows rows_;
};

}  // namespace

void CZwVoucherExchange::ExportVouchersText(CDaoDatabase* db) {
    ::ExportVouchersText(db);
}

void CZwVoucherExchange::ExportBalancesText(CDaoDatabase* db) {
    ::ExportBalancesText(db);
}

std::unique_ptr<CZwVoucherTextImport> CZwVoucherExchange::ReadImportFiles(std::string_view description,
                                                                          const InterchangeChart& chart) {
    VoucherTextRows rows = ReadVoucherTextFiles(description, chart);
    // The check comes before the rows are moved into the result, because they are no longer usable
    // here afterwards.
    CheckVoucherTextAgreement(rows, chart);
    return std::make_unique<CheckedVoucherFiles>(std::move(rows));
}
