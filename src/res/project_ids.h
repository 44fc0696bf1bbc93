#pragma once
// Ids of project and unit accounting: the commands of its set-up menu, its dialogs and their controls.

namespace res {

// Rights of the module type; with module 1 they are the codes "0140" and "0141".
inline constexpr char kRightConvert[] = "40";
inline constexpr char kRightUnitData[] = "41";

// Commands of the set-up sub-menu "分项目、单位核算".
inline constexpr int kCmdProjectSubjects = 43802;
inline constexpr int kCmdUnits = 43803;
inline constexpr int kCmdAccountingModes = 43804;
inline constexpr int kCmdFirstProjectOpening = 43808;
inline constexpr int kCmdSecondProjectOpening = 43809;
inline constexpr int kCmdUnitOpening = 43810;
inline constexpr int kCmdConvertSubAccounts = 43811;
inline constexpr int kCmdCancelAccountingMode = 43812;
inline constexpr int kCmdReportOut = 43813;
inline constexpr int kCmdLoadReportedData = 43814;
inline constexpr int kCmdReportedDataManagement = 43815;

// Dialog 955: the project subject table.
inline constexpr int kDlgProjectSubjects = 955;
inline constexpr int kPrjList = 1000;
inline constexpr int kPrjParent = 1001;
inline constexpr int kPrjKind = 1006;
inline constexpr int kPrjLevelLength = 1007;
inline constexpr int kPrjBack = 1010;
inline constexpr int kPrjNew = 1017;
inline constexpr int kPrjModify = 1018;
inline constexpr int kPrjDelete = 1019;
inline constexpr int kPrjKindName = 1066;
inline constexpr int kPrjOpen = 1;

// Dialog 956: one project subject.
inline constexpr int kDlgProjectSubjectEdit = 956;
inline constexpr int kPrjEditParent = 1010;
inline constexpr int kPrjEditCode = 1008;
inline constexpr int kPrjEditName = 1009;
inline constexpr int kPrjEditUnit = 1012;

// Dialog 963: the name of a project kind and its quantity switch.
inline constexpr int kDlgProjectKindName = 963;
inline constexpr int kPrjKindNumber = 1063;
inline constexpr int kPrjKindNameEdit = 1064;
inline constexpr int kPrjKindQuantity = 1065;

}  // namespace res

namespace res {

// Dialog 957: units and departments.
inline constexpr int kDlgUnits = 957;
inline constexpr int kUnitList = 1012;
inline constexpr int kUnitTotal = 1024;
inline constexpr int kUnitCodeLength = 1015;

// Dialog 958: one unit.
inline constexpr int kDlgUnitEdit = 958;
inline constexpr int kUnitEditCode = 1013;
inline constexpr int kUnitEditName = 1014;
inline constexpr int kUnitEditPath = 1015;

}  // namespace res
