/*
 * Compile-time numbers for dialog 796 and its controls. The run 1001 to 1007 recurs in other
 * dialogs, so a control id identifies nothing without its dialog.
 */
#pragma once
// Ids of the generate-voucher dialog 796 "生成会计记账凭证".

namespace res {

inline constexpr int kDlgMakeVoucher = 796;
inline constexpr int kIdcMakeVoucherYear = 1001;
inline constexpr int kIdcMakeVoucherMonth = 1002;
inline constexpr int kIdcMakeVoucherDay = 1003;
inline constexpr int kIdcMakeVoucherNumber = 1004;
inline constexpr int kIdcMakeVoucherAttachments = 1005;
inline constexpr int kIdcMakeVoucherMaxNumber = 1006;
inline constexpr int kIdcMakeVoucherDescription = 1007;

}  // namespace res
