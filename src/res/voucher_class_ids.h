#pragma once
// Ids of the voucher classes dialog and its edit dialog.

namespace res {

// Dialog 875 "设置凭证类别...".
inline constexpr int kDlgVoucherClasses = 875;
inline constexpr int kVoucherClassNewButton = 1006;
inline constexpr int kVoucherClassModifyButton = 1007;
inline constexpr int kVoucherClassDeleteButton = 1008;
inline constexpr int kVoucherClassList = 1009;
inline constexpr unsigned kVoucherClassListFormat = 522;
inline constexpr int kIconVoucherClassList = 600;

// Dialog 876.
inline constexpr int kDlgVoucherClassEdit = 876;
inline constexpr int kVoucherClassOkButton = 1010;
inline constexpr int kVoucherClassCodeEdit = 1011;
inline constexpr int kVoucherClassNameEdit = 1012;
inline constexpr int kVoucherClassCodeHint = 1013;  // what a class code may hold, shown on a refusal

}  // namespace res
