#pragma once
// Ids of the voucher dialogs and the voucher commands. Review (43701) and cancel review (43702) are
// the ledger's commands of the same numbers.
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
inline constexpr int kCmdRefreshList = 43112;

// The clipboard format of copied vouchers (first private format plus 16).
inline constexpr unsigned kVoucherClipboardFormat = 0x210;

// Operation log: module 1, operation 5 "记账凭证操作".
inline constexpr int kVoucherLogModule = 1;
inline constexpr int kVoucherLogOperation = 5;

}  // namespace res
