#pragma once
// Ids of the report designer: its module resource, the report file dialog and its commands. Refresh,
// template box, rename and variables are commands owned by the forms, menu and ledger headers.
#include "res/forms_ids.h"
#include "res/ledger_ids.h"
#include "res/menu_ids.h"

namespace res {

inline constexpr int kReportResource = 304;

// The report file dialog (template 846): the place of the standard controls and the read-only box.
inline constexpr int kDlgReportFile = 846;
inline constexpr int kReportFilePlace = 1119;
inline constexpr int kReportFileReadOnly = 1089;

// "用文件对话框打开 ..." of the report catalogue.
inline constexpr int kCmdOpenReportFiles = 43350;

// The new-or-modify table dialog 832.
inline constexpr int kDlgNewTable = 832;
inline constexpr int kNewTableMotherNo = 1045;
inline constexpr int kNewTableMotherName = 1046;
inline constexpr int kNewTableMotherReportNo = 1047;
inline constexpr int kNewTableSubNo = 1048;
inline constexpr int kNewTableSubName = 1049;
inline constexpr int kNewTableSubReportNo = 1050;

// The password check 835, the password settings 836 and their confirmation 837.
inline constexpr int kDlgPasswordCheck = 835;
inline constexpr int kDlgPasswordSetting = 836;
inline constexpr int kDlgPasswordConfirm = 837;
inline constexpr int kPasswordPrompt = 1013;
inline constexpr int kPasswordWrite = 1045;
inline constexpr int kPasswordRead = 1054;
inline constexpr int kPasswordOk = 1055;
inline constexpr int kPasswordConfirmRead = 1057;

}  // namespace res

// The report catalogue tree of the "报表" tab (its own commands beyond those of menu 302).
namespace res {
inline constexpr int kReportTreeControl = 2003;
inline constexpr int kCmdMonthSubTables = 33355;
inline constexpr int kCmdQuarterSubTables = 33356;
inline constexpr int kCmdUnitSubTables = 33357;
inline constexpr int kCmdOpenByGroup = 43347;
inline constexpr int kCmdReportGroups = 43345;
inline constexpr int kCmdReportGroupFormats = 43346;
inline constexpr int kCmdPasteSubTables = 43351;
inline constexpr int kCmdExportReports = 43352;
inline constexpr int kCmdLoadReports = 43353;
inline constexpr unsigned kReportTreeClipboardFormat = 0x209;

// The report document's own commands (menu 304; save, save as and close are the framework's).
inline constexpr int kCmdReportSaveAsText = 33358;
inline constexpr int kCmdSaveFormatFile = 43349;
inline constexpr int kCmdSaveFormatDatabase = 32850;

// The report frame: its bars and the format bar's boxes and buttons.
inline constexpr int kCmdFormatBar = 43306;
inline constexpr int kFormatFontName = 1070;
inline constexpr int kFormatFontSize = 1071;
inline constexpr int kFormatZoom = 1072;
inline constexpr int kCmdBold = 32787;
inline constexpr int kCmdItalic = 43308;
inline constexpr int kCmdUnderline = 43309;
inline constexpr int kCmdAlignLeft = 43310;
inline constexpr int kCmdAlignCentre = 43311;
inline constexpr int kCmdAlignRight = 43312;
inline constexpr int kCmdAlignDistributed = 43327;
inline constexpr int kCmdSpanLeft = 43328;
inline constexpr int kCmdSpanCentre = 43329;
inline constexpr int kCmdSpanRight = 43330;
inline constexpr int kCmdSpanDistributed = 43331;
inline constexpr int kCmdRowsTop = 43332;
inline constexpr int kCmdRowsBottom = 43333;
inline constexpr int kCmdVerticalCentre = 43334;
inline constexpr int kCmdRowsCentre = 43335;
inline constexpr int kCmdFrameThickGridThin = 43336;
inline constexpr int kCmdFrameThickNoGrid = 43337;
inline constexpr int kCmdFrameThinGridThin = 43338;
inline constexpr int kCmdFrameThick = 43339;
inline constexpr int kCmdFrameThin = 43340;
inline constexpr int kCmdGridThick = 43341;
inline constexpr int kCmdGridThin = 43342;
inline constexpr int kCmdGridNone = 43343;
inline constexpr int kCmdLinesNone = 33354;
inline constexpr int kCmdInsertRowsCols = 43302;
inline constexpr int kCmdEditMother = 43313;
inline constexpr int kCmdEditSub = 43314;
inline constexpr int kCmdEditAudit = 43315;
inline constexpr int kCmdEditFetch = 43316;
// The report view's right-click menu.
inline constexpr int kMenuReportContext = 305;

// The insert-rows-and-columns dialog 825.
inline constexpr int kDlgRowsCols = 825;
inline constexpr int kRowsColsColumn = 1001;
inline constexpr int kRowsColsColumns = 1002;
inline constexpr int kRowsColsRow = 1003;
inline constexpr int kRowsColsRows = 1004;
}  // namespace res

// The report calculation dialog 834.
namespace res {
inline constexpr int kDlgReportCalc = 834;
inline constexpr int kCmdReportCalc = 43319;
inline constexpr int kReportCalcFormula = 1045;
inline constexpr int kReportCalcRun = 1049;
inline constexpr int kReportCalcPause = 1050;
inline constexpr int kReportCalcCell = 1051;
inline constexpr int kReportCalcNext = 1052;
inline constexpr int kReportCalcResult = 1053;
inline constexpr int kReportCalcPrompt = 1054;
inline constexpr int kReportCalcArea = 1055;
}  // namespace res

// The report view's format and structure commands and their dialogs: lines 828, alignment 826, row
// height and column width 829, cell data format 833.
namespace res {
inline constexpr int kCmdFontDialog = 43301;
inline constexpr int kCmdLineDialog = 43303;
inline constexpr int kCmdAlignDialog = 43304;
inline constexpr int kCmdRowColSize = 43305;
inline constexpr int kCmdDeleteRowsCols = 43317;
inline constexpr int kCmdNumFormat = 43318;
inline constexpr int kCmdReportPasswords = 43324;

inline constexpr int kDlgLines = 828;
inline constexpr int kLinesSideGrid = 1020;
inline constexpr int kLinesSideTop = 1021;
inline constexpr int kLinesSideBottom = 1022;
inline constexpr int kLinesSideLeft = 1023;
inline constexpr int kLinesSideRight = 1024;
inline constexpr int kLinesTypeNone = 1030;  // 1030-1033 the types 0-3, 1034 "保持原状"
inline constexpr int kLinesTypeKeep = 1034;
inline constexpr int kLinesColour = 43003;
inline constexpr int kLinesBackground = 1009;
inline constexpr int kLinesColourSwatch = 1014;
inline constexpr int kLinesBackSwatch = 1015;
inline constexpr int kLinesPreview = 1026;

inline constexpr int kDlgAlign = 826;
inline constexpr int kAlignHorizontalFirst = 1041;  // 1041-1048 horizontal 0-7
inline constexpr int kAlignVerticalFirst = 1049;    // 1049-1052 vertical 0, 1, 2, 4

inline constexpr int kDlgRowColSize = 829;
inline constexpr int kSizeKeepRows = 1025;
inline constexpr int kSizeKeepColumns = 1026;
inline constexpr int kSizeStartRow = 1045;
inline constexpr int kSizeEndRow = 1046;
inline constexpr int kSizeHeight = 1047;
inline constexpr int kSizeStartColumn = 1048;
inline constexpr int kSizeEndColumn = 1049;
inline constexpr int kSizeWidth = 1050;

inline constexpr int kDlgNumFormat = 833;
inline constexpr int kNumFormatKeep = 1025;
inline constexpr int kNumFormatPreview = 1026;
inline constexpr int kNumFormatMinimum = 1045;
inline constexpr int kNumFormatMaximum = 1050;
inline constexpr int kNumFormatText = 1056;
inline constexpr int kNumFormatNumber = 1057;
}  // namespace res

// Printing a report: the print modes and the page setup dialog 831.
namespace res {
inline constexpr int kCmdPrintByRow = 43325;
inline constexpr int kCmdPrintByCol = 43326;
inline constexpr int kCmdNextPane = 57680;
inline constexpr int kCmdPreviousPane = 57681;
inline constexpr int kDlgPageSetup = 831;
inline constexpr int kPageSetupPaperWidth = 1005;
inline constexpr int kPageSetupPaperWidthSpin = 1006;
inline constexpr int kPageSetupPaperLength = 1007;
inline constexpr int kPageSetupPaperLengthSpin = 1016;
inline constexpr int kPageSetupTop = 1008;
inline constexpr int kPageSetupBottom = 1009;
inline constexpr int kPageSetupLeft = 1010;
inline constexpr int kPageSetupRight = 1011;
inline constexpr int kPageSetupTopSpin = 1012;
inline constexpr int kPageSetupBottomSpin = 1013;
inline constexpr int kPageSetupLeftSpin = 1014;
inline constexpr int kPageSetupRightSpin = 1015;
inline constexpr int kPageSetupFixedTop = 1017;
inline constexpr int kPageSetupFixedBottom = 1018;
inline constexpr int kPageSetupFixedLeft = 1019;
inline constexpr int kPageSetupFixedRight = 1020;
inline constexpr int kPageSetupFixedTopSpin = 1021;
inline constexpr int kPageSetupFixedBottomSpin = 1022;
inline constexpr int kPageSetupFixedLeftSpin = 1023;
inline constexpr int kPageSetupFixedRightSpin = 1024;
inline constexpr int kPageSetupRowsFirst = 1025;
inline constexpr int kPageSetupColumnsFirst = 1026;
inline constexpr int kPageSetupRowBreaks = 1032;
inline constexpr int kPageSetupColumnBreaks = 1033;
inline constexpr int kPageSetupCentimetres = 1035;
inline constexpr int kPageSetupMillimetres = 1036;
inline constexpr int kPageSetupPortrait = 1037;
inline constexpr int kPageSetupLandscape = 1038;
inline constexpr int kPageSetupPreview = 1043;
inline constexpr int kPageSetupWidthTotal = 1048;
inline constexpr int kPageSetupLengthTotal = 1049;
inline constexpr int kPageSetupScale = 1190;
}  // namespace res
