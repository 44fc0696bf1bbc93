#pragma once
// Ids of the voucher dialogs and the voucher commands. The voucher window also answers commands owned
// by other headers: back/forward and look-up (command_ids.h), refresh (forms_ids.h), and the ledger's
// set-up commands it runs (accounts, entry templates, review, numbering, exchange carry).
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/ledger_ids.h"

namespace res {

// Voucher list dialog 878 "记账凭证".
inline constexpr int kDlgVoucherList = 878;
inline constexpr int kIdcVoucherList = 1000;
inline constexpr int kIdcVoucherMonth = 1001;
inline constexpr int kIdcVoucherClass = 1002;
inline constexpr int kIdcVoucherCanReview = 1003;
inline constexpr int kIdcVoucherCanCancel = 1004;
inline constexpr int kIdcVoucherMaker = 1005;
inline constexpr int kIdcVoucherReviewer = 1006;
inline constexpr int kIdcVoucherReviewed = 1007;
inline constexpr int kIdcVoucherUnreviewed = 1008;

// Commands of the voucher list.
inline constexpr int kCmdBrowseVouchers = 43707;

// Commands of the voucher window.
inline constexpr int kCmdNumberKey = 43201;
inline constexpr int kCmdVoucherGenerator = 43710;
inline constexpr int kCmdReviewKey = 43705;
inline constexpr int kCmdPrintBrowsed = 43711;
inline constexpr int kCmdOverlayPrintBrowsed = 43712;

// Template-use dialog 877 "利用凭证分录模板生成凭证".
inline constexpr int kDlgTemplateUse = 877;
inline constexpr int kIdcTemplateUseList = 1172;
inline constexpr int kIdcTemplateUsePause = 1171;

// The clipboard format of copied vouchers (first private format plus 16).
inline constexpr unsigned kVoucherClipboardFormat = 0x210;

// Operation log: module 1, operation 5 "记账凭证操作".
inline constexpr int kVoucherLogModule = 1;
inline constexpr int kVoucherLogOperation = 5;

}  // namespace res
