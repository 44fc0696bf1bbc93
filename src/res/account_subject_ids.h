#pragma once
// Ids of the account subject dialog (the chart of accounts, its opening balances and the account
// chooser) and of the account attribute dialog.

namespace res {

// Dialog 860.
inline constexpr int kDlgAccountSubject = 860;
inline constexpr int kSubtCurrentEdit = 1000;  // "当前科目："
inline constexpr int kSubtFirstMonth = 1001;
inline constexpr int kSubtList = 1002;
inline constexpr int kSubtDeleteButton = 1003;
inline constexpr int kSubtEnterButton = 1004;
inline constexpr int kSubtNewButton = 1005;
inline constexpr int kSubtModifyButton = 1006;
inline constexpr int kSubtCloseButton = 1007;
inline constexpr int kSubtPeriodLabel = 1008;
inline constexpr int kSubtLastMonth = 1009;
inline constexpr int kSubtMonthToStatic = 1010;
inline constexpr int kSubtMonthStatic = 1011;
inline constexpr int kSubtMultiColumnCheck = 1012;
inline constexpr int kSubtHideEmptyCheck = 1013;
inline constexpr int kSubtDebitTotal = 1015;
inline constexpr int kSubtCreditTotal = 1016;
inline constexpr int kSubtDifference = 1017;
inline constexpr int kSubtDebitLabel = 1018;
inline constexpr int kSubtCreditLabel = 1019;
inline constexpr int kSubtDifferenceLabel = 1020;
inline constexpr int kSubtOpenButton = 1021;
inline constexpr int kSubtParentStatic = 1022;
inline constexpr int kSubtAttributeButton = 1047;
inline constexpr int kSubtUnreviewedCheck = 1052;
inline constexpr int kSubtOwnBookCheck = 1054;
inline constexpr int kSubtOtherSideCheck = 1057;

// "属性(&K)" of the account list's context menu.
inline constexpr int kCmdAccountAttributes = 43500;
// Clipboard formats of the account lists: ledger accounts and the item accounts of older files.
inline constexpr unsigned kLedgerSubjectListFormat = 520;
inline constexpr unsigned kItemSubjectListFormat = 532;
inline constexpr int kIconAccountList = 600;

// Dialog 862 "账户属性设置、修改".
inline constexpr int kDlgAccountAttributes = 862;
inline constexpr int kAttrUnitEdit = 1001;
inline constexpr int kAttrQuantityCheck = 1038;
inline constexpr int kAttrCurrencyCheck = 1039;
inline constexpr int kAttrCurrencyCombo = 1040;
inline constexpr int kAttrMultiColumnCheck = 1041;
inline constexpr int kAttrWidthEdit = 1044;
inline constexpr int kAttrWidthSpin = 1045;
inline constexpr int kAttrDebitColumnCheck = 1048;

}  // namespace res
