#pragma once
// The month's depreciation voucher: the generate-voucher dialog with the depreciation of every
// fixed-asset card as its lines.
#include <string>

#include "vouchers/make_voucher_dlg.h"

class CAstDeprVoucherDlg : public CMakeVoucherDlg {
    Q_OBJECT

  public:
    CAstDeprVoucherDlg(CDaoDatabase* db, std::string monthText, QWidget* parent = nullptr);

    // Appends the depreciation lines to the line list; false, with the refusal shown, when the month
    // already has its depreciation voucher or a card's settings give no meaningful amount.
    bool BuildLines();

  protected:
    bool MakeLines() override { return BuildLines(); }
};

// The set-up command: the dialog for the current month of the computer clock.
void RunDepreciationVoucher(CDaoDatabase* db);
