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

// The project and unit voucher window: the flag digit box in its tool bar, the pane switch, the
// attached table's display switches.
inline constexpr int kIdcVoucherFlag = 1100;
inline constexpr int kCmdSwitchWindow = 43805;  // 窗口切换 F6 between the voucher and its attached table
inline constexpr int kCmdShowSummary = 43806;
inline constexpr int kCmdShowCode = 43807;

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

namespace res {

// Dialog 952 "设置核算模式" and dialog 953: the subjects kept by project or unit and one subject's mode.
inline constexpr int kDlgAccountingModes = 952;
inline constexpr int kModeList = 1000;
inline constexpr int kDlgAccountingModeEdit = 953;
inline constexpr int kModeSubject = 1004;
inline constexpr int kModeSubjectName = 1005;
inline constexpr int kModeChooseSubject = 1006;
inline constexpr int kModeFirstKind = 1007;
inline constexpr int kModeSecondKind = 1008;
inline constexpr int kModeUnit = 1009;
inline constexpr int kModeDebit = 1085;
inline constexpr int kModeCredit = 1086;

// Dialog 961: converting sub-accounts into projects or units, and cancelling a mode.
inline constexpr int kDlgConvert = 961;
inline constexpr int kConvertSubject = 1058;
inline constexpr int kConvertChooseSubject = 1059;
inline constexpr int kConvertSubjectName = 1060;
inline constexpr int kConvertBySubject = 1056;
inline constexpr int kConvertByUnit = 1057;
inline constexpr int kConvertKind = 1061;

// Dialog 959 "打开": a subject kept by project or unit with its project and unit codes.
inline constexpr int kDlgOpen = 959;
inline constexpr int kOpenSubject = 1017;
inline constexpr int kOpenSubjectName = 1018;
inline constexpr int kOpenFirst = 1021;
inline constexpr int kOpenFirstName = 1020;
inline constexpr int kOpenSecond = 1024;
inline constexpr int kOpenSecondName = 1023;
inline constexpr int kOpenUnit = 1027;
inline constexpr int kOpenUnitName = 1026;
inline constexpr int kOpenChooseSubject = 1019;
inline constexpr int kOpenChooseFirst = 1022;
inline constexpr int kOpenChooseSecond = 1025;
inline constexpr int kOpenChooseUnit = 1028;
inline constexpr int kOpenStartMonth = 1069;
inline constexpr int kOpenEndMonth = 1070;
inline constexpr int kOpenUnreviewed = 1029;
inline constexpr int kOpenMultiColumn = 1086;
inline constexpr int kOpenColumnMode = 1087;
inline constexpr int kOpenHideEmpty = 1088;

// Opening-balance mode of dialogs 955/956 and 957/958.
inline constexpr int kPrjTotalCaption = 1027;
inline constexpr int kPrjTotalDirection = 1025;
inline constexpr int kPrjTotalAmount = 1026;
inline constexpr int kPrjEditDirection = 1020;
inline constexpr int kPrjEditQuantity = 1011;
inline constexpr int kPrjEditPrice = 1013;
inline constexpr int kPrjEditAmount = 1014;
inline constexpr int kPrjEditUnitLabel = 1067;
inline constexpr int kPrjEditQuantityLabel = 1068;
inline constexpr int kPrjEditPriceLabel = 1069;
inline constexpr int kPrjEditAmountLabel = 1070;
inline constexpr int kUnitEditDirection = 1021;
inline constexpr int kUnitEditAmount = 1022;

}  // namespace res

namespace res {

// Dialog 960 "打开项目、单位明细表": the conditions of the project and unit detail table.
inline constexpr int kDlgDetailCond = 960;
inline constexpr int kDetailMonth = 1030;
inline constexpr int kDetailSubject = 1031;
inline constexpr int kDetailChooseSubject = 1036;
inline constexpr int kDetailFirstKind = 1041;
inline constexpr int kDetailFirstCode = 1034;
inline constexpr int kDetailChooseFirst = 1037;
inline constexpr int kDetailSecondKind = 1054;
inline constexpr int kDetailSecondCode = 1035;
inline constexpr int kDetailChooseSecond = 1038;
inline constexpr int kDetailUnit = 1039;
inline constexpr int kDetailChooseUnit = 1040;
inline constexpr int kDetailRow1 = 1042;
inline constexpr int kDetailRow2 = 1052;
inline constexpr int kDetailRow3 = 1053;
inline constexpr int kDetailSubjectSuppress = 1056;
inline constexpr int kDetailFirstLevel = 1043;
inline constexpr int kDetailFirstSuppress = 1044;
inline constexpr int kDetailSecondLevel = 1045;
inline constexpr int kDetailSecondSuppress = 1046;
inline constexpr int kDetailUnitSuppress = 1051;
inline constexpr int kDetailOwnEntries = 1048;
inline constexpr int kDetailReportedIn = 1049;
inline constexpr int kDetailMoneyUnit = 1050;
inline constexpr int kDetailUnreviewed = 1047;
inline constexpr int kDetailMore = 1055;
// Dialog 962: the report-out and load of unit data files (controls added to the file dialog).
inline constexpr int kDlgUnitDataFile = 962;
inline constexpr int kUnitDataMonth = 1001;
inline constexpr int kUnitDataCode = 1003;
inline constexpr int kUnitDataName = 1004;
inline constexpr int kUnitDataOwnEntries = 1062;
inline constexpr int kUnitDataReportedIn = 1063;
inline constexpr int kUnitDataDate = 1136;
inline constexpr int kUnitDataOperator = 1137;

// Dialog 965 "报入数据管理": the units with their reported-in data of a month.
inline constexpr int kDlgReportedIn = 965;
inline constexpr int kReportedInList = 1083;
inline constexpr int kReportedInMonth = 1084;
inline constexpr int kCmdDeleteMonthData = 43816;
inline constexpr int kCmdDeleteYearData = 43817;
inline constexpr int kCmdImportUnitData = 43818;
// Dialog 964 "打开余额及发生额表": the balance table's conditions with the account kept by project or
// unit, its project and unit codes and the column the table lists (on the controls of dialog 870).
inline constexpr int kDlgBalanceCond = 964;
inline constexpr int kBalanceCondGroup = 1178;
inline constexpr int kBalanceCondAccount = 1179;
inline constexpr int kBalanceCondChooseAccount = 1180;
inline constexpr int kBalanceCondFirst = 1181;
inline constexpr int kBalanceCondSecond = 1182;
inline constexpr int kBalanceCondUnit = 1183;
inline constexpr int kBalanceCondChooseFirst = 1030;
inline constexpr int kBalanceCondChooseSecond = 1031;
inline constexpr int kBalanceCondChooseUnit = 1032;

}  // namespace res
