#pragma once
// Ids of the operator, permission and password dialogs and of the system menu's About box.

namespace res {

inline constexpr int kDlgAbout = 807;
inline constexpr int kDlgOperators = 810;
inline constexpr int kDlgOperatorEdit = 811;
inline constexpr int kDlgPassword = 812;

// Operators and permissions 810.
inline constexpr int kOperatorList = 1044;
inline constexpr int kOperatorTabs = 1045;
inline constexpr int kPermissionList = 1046;
inline constexpr int kPermissionLabel = 1047;
inline constexpr int kOperatorsClose = 1063;

// Operator 811.
inline constexpr int kOperatorCode = 1042;
inline constexpr int kOperatorName = 1043;

// Password 812: the two entries and the labels beside them.
inline constexpr int kPasswordFirst = 1005;
inline constexpr int kPasswordSecond = 1006;
inline constexpr int kPasswordFirstLabel = 1065;
inline constexpr int kPasswordSecondLabel = 1066;

// The permission list's command that grants or revokes the selected items.
inline constexpr int kCmdTogglePermission = 43116;

// Icons of the two lists.
inline constexpr int kIconOperators = 614;
inline constexpr int kIconPermissions = 615;

}  // namespace res
