#pragma once
// The month's depreciation voucher: the generate-voucher dialog with the depreciation of every
// fixed-asset card as its lines.
#include <string>

#include "core/code_moves.h"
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
    // Asked again where the voucher is stored: another window or program may have depreciated the
    // month, or recoded or deleted an account of the lines, since the lines were made.
    std::string DoneAlready() override;

  private:
    code_moves::Step linesAt_ = 0;  // the code changes' step the cards' accounts were read at
};

// The set-up command: the dialog for the clock's month when it is a month of the open year file still
// open and not depreciated, else for the first such month.
void RunDepreciationVoucher(CDaoDatabase* db);
