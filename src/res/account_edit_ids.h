/*
 * Compile-time integer constants that identify one dialog and its controls; being inline, each
 * stays a single entity however many source files include it.
 */
#pragma once
// Ids of the account edit dialog and its controls.

namespace res {

inline constexpr int kDlgAccountEdit = 861;
inline constexpr int kAccountLevelEdit = 1023;
inline constexpr int kAccountNameEdit = 1024;
inline constexpr int kAccountDebitRadio = 1025;
inline constexpr int kAccountCreditRadio = 1026;
inline constexpr int kAccountQuantityEdit = 1027;
inline constexpr int kAccountPriceEdit = 1028;
inline constexpr int kAccountAmountEdit = 1029;
// The values skip 1030 here, so an id cannot be worked out from its position in the list.
inline constexpr int kAccountUnitStatic = 1031;
inline constexpr int kAccountQuantityLabel = 1032;
inline constexpr int kAccountPriceLabel = 1033;
inline constexpr int kAccountAmountLabel = 1034;
inline constexpr int kAccountDirectionFrame = 1035;
inline constexpr int kAccountDirectionLabel = 1036;
inline constexpr int kAccountPrefixStatic = 1037;

}  // namespace res
