/*
 * Names the numbers by which the administration tools' dialogs, their controls, commands and
 * clipboard formats are told apart at run time. A kDlg constant picks the dialog template, and the
 * control constants grouped with it apply inside that window. Control numbers repeat between
 * dialogs: 1105 is kNewYearYear in 813, kYearInfoUnit in 816 and kSearchLocation in 808. A lookup
 * must therefore be made on the window the id belongs to. A value changed here must change in the
 * dialog template too, since Windows matches a control by number alone.
 */
#pragma once
// Ids of the administration tools' dialogs and their controls.

namespace res {

inline constexpr int kDlgNewYearFile = 813;

// New year data file 813.
inline constexpr int kNewYearBrowse = 1074;
inline constexpr int kNewYearYear = 1105;
inline constexpr int kNewYearPath = 1155;
inline constexpr int kNewYearList = 1157;

// Backup and restore 817.
inline constexpr int kDlgBackup = 817;
// 3 and 4 come right after IDOK (1) and IDCANCEL (2), the numbers the dialog manager itself sends
// for Enter and Esc. Renumbering a control to either of those would tie it to the keyboard.
inline constexpr int kBackupBrowse = 3;
inline constexpr int kBackupFileBox = 4;
inline constexpr int kBackupTips = 1058;
inline constexpr int kBackupTarget = 1059;
inline constexpr int kBackupFound = 1060;
inline constexpr int kBackupFolder = 1061;
inline constexpr int kCsBackupFolder = 9006;

// Year information 816.
inline constexpr int kDlgYearFileInfo = 816;
inline constexpr int kYearInfoUnit = 1105;
inline constexpr int kYearInfoSupervisor = 1150;
inline constexpr int kYearInfoIdentity = 1151;
inline constexpr int kYearInfoLegal = 1152;
inline constexpr int kYearInfoFile = 1147;
inline constexpr int kYearInfoYear = 1148;
inline constexpr int kYearInfoLogOn = 1067;
inline constexpr int kYearInfoLogOff = 1068;

// Business months 814.
inline constexpr int kDlgBusinessMonth = 814;
inline constexpr int kMonthList = 1011;
inline constexpr int kMonthDate = 1012;
inline constexpr int kMonthName = 1013;
inline constexpr int kMonthConfirm = 1015;

// Year-end transfer 809.
inline constexpr int kDlgYearEnd = 809;
inline constexpr int kYearEndItems = 1026;
inline constexpr int kYearEndUnit = 1089;
inline constexpr int kYearEndSourceYear = 1090;
inline constexpr int kYearEndTargetYear = 1091;
inline constexpr int kYearEndStatus = 1092;
inline constexpr int kYearEndProgress = 1101;
inline constexpr int kYearEndArrow = 1062;

// Log query 859.
inline constexpr int kDlgLogQuery = 859;
inline constexpr int kLogTasks = 1000;
inline constexpr int kLogMonth = 1001;
inline constexpr int kLogYear = 1065;
inline constexpr int kLogDay = 1066;
inline constexpr int kLogComputer = 1067;
inline constexpr int kLogOperator = 1068;
inline constexpr int kLogOperation = 1069;
inline constexpr int kLogModule = 1070;

// Account-set search 808.
inline constexpr int kDlgAccountSetSearch = 808;
inline constexpr int kSearchOpen = 1009;
inline constexpr int kSearchBrowse = 1048;
inline constexpr int kSearchLocation = 1105;
inline constexpr int kSearchFolders = 1159;
inline constexpr int kSearchStart = 1160;
inline constexpr int kSearchYears = 1162;

// SQL maintenance 795.
inline constexpr int kDlgSqlMaintain = 795;
inline constexpr int kSqlText = 1000;
inline constexpr int kSqlLoad = 1063;
inline constexpr int kSqlSave = 1064;

// Data-relationship check 797 and its topic 798.
inline constexpr int kDlgDataCheck = 797;
inline constexpr int kDataCheckList = 1068;
inline constexpr int kDataCheckVariables = 1069;
inline constexpr int kDataCheckMonth = 1072;
inline constexpr int kCsDataCheckTopics = 9005;
inline constexpr int kDlgDataCheckTopic = 798;
inline constexpr int kTopicNumber = 1071;
inline constexpr int kTopicText = 1072;
inline constexpr int kTopicFormula = 1073;

// Variable table 820 and one variable 822.
inline constexpr int kDlgVarTable = 820;
inline constexpr int kVarList = 1057;
// 1059 is also kVarTypeText in the edit dialog 822, so one handler serving both windows could not
// tell the two apart by id.
inline constexpr int kVarNew = 1059;
inline constexpr int kVarModify = 1003;
inline constexpr int kVarDelete = 1004;
inline constexpr int kDlgVarEdit = 822;
inline constexpr int kVarName = 1045;
inline constexpr int kVarExpression = 1046;
inline constexpr int kVarNote = 1047;
inline constexpr int kVarTypeAuto = 1053;
inline constexpr int kVarTypeText = 1059;
inline constexpr int kVarTypeNumber = 1060;
inline constexpr int kVarConfirm = 1062;
// 43204 is above 32767. WM_COMMAND carries the id in an unsigned 16-bit half; read through a
// signed short it would become 43204 - 65536 = -22332 and match no constant.
inline constexpr int kCmdVarDefaults = 43204;
// 0x220 and 0x221 lie in the private clipboard range 0x200 to 0x2FF. Windows does not free the
// data of such formats, so the clipboard's owner has to release it on WM_DESTROYCLIPBOARD.
inline constexpr unsigned kVarClipboardFormat = 0x220;
inline constexpr unsigned kTopicClipboardFormat = 0x221;

// Special print settings 819 and one print field 821.
inline constexpr int kDlgSpecialPrint = 819;
inline constexpr int kPrintItems = 1000;
inline constexpr int kPrintFieldList = 1004;
inline constexpr int kPrintPaper = 1008;
inline constexpr int kPrintPaperButton = 1009;
inline constexpr int kPrintPaperCancel = 1010;
inline constexpr int kDlgPrintField = 821;
// The controls of 821 run without a gap from 1005 to 1014. Three of these numbers, 1008 to 1010,
// also name the paper controls of dialog 819.
inline constexpr int kFieldNumber = 1005;
inline constexpr int kFieldName = 1006;
inline constexpr int kFieldHeight = 1007;
inline constexpr int kFieldWeight = 1008;
inline constexpr int kFieldX = 1009;
inline constexpr int kFieldY = 1010;
inline constexpr int kFieldFace = 1011;
inline constexpr int kFieldItalic = 1012;
inline constexpr int kFieldUnderline = 1013;
inline constexpr int kFieldWidth = 1014;
inline constexpr int kCmdPrintChart = 43019;
inline constexpr int kCmdPrintDefaults = 43203;

// Marks generated vouchers left in the inventory file 799, opened from the data-relationship check.
inline constexpr int kDataCheckMarks = 1070;  // the button of dialog 797
inline constexpr int kDlgDataCheckMarks = 799;
inline constexpr int kMarksStaleList = 1000;
inline constexpr int kMarksUnnamedList = 1001;
inline constexpr int kMarksClear = 1002;

}  // namespace res
