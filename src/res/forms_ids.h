#pragma once
// Ids of the form framework: its menus, document commands, frame bars and the template list.

namespace res {

// Menus: the document commands merged into every form frame, the operation log's template.
inline constexpr int kMenuFormDocument = 307;
inline constexpr int kMenuOperationLog = 308;

// Document commands of menu 307.
inline constexpr int kCmdFileClose = 57602;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdPrintPreview = 57609;
inline constexpr int kCmdUndo = 57643;
inline constexpr int kCmdRedo = 57644;
inline constexpr int kCmdClear = 57632;
inline constexpr int kCmdReplace = 57641;
inline constexpr int kCmdWindowCascade = 57650;
inline constexpr int kCmdWindowTile = 57651;
inline constexpr int kCmdWindowArrange = 57649;
inline constexpr int kCmdOverlayPrint = 43400;
inline constexpr int kCmdPasteMany = 43401;
inline constexpr int kCmdPasteColumn = 43402;
inline constexpr int kCmdBlankRowBefore = 43403;
inline constexpr int kCmdBlankRowAfter = 43404;
inline constexpr int kCmdDocProperties = 43405;
inline constexpr int kCmdAddTemplate = 43407;
inline constexpr int kCmdOverlayPreview = 43408;
inline constexpr int kCmdSaveAsText = 43409;
inline constexpr int kCmdUnloadStructure = 43410;
inline constexpr int kCmdLoadStructure = 43411;
// The form view's context menu: print only the odd or only the even pages.
inline constexpr int kCmdPrintOddPages = 43412;
inline constexpr int kCmdPrintEvenPages = 43413;
// Module menus: read the document's data again and show it (F5).
inline constexpr int kCmdRefreshView = 43112;

// Bars of a form frame (the framework's ids) and the status bar's indicators.
inline constexpr int kFrameToolBar = 0xE800;
inline constexpr int kFrameStatusBar = 59393;
inline constexpr int kIndicatorCaps = 0xE701;
inline constexpr int kIndicatorNum = 0xE702;

// The template list of a module tab, its clipboard format and its settings group.
inline constexpr int kTemplateList = 1301;
inline constexpr unsigned kTemplateListClipboard = 519;
inline constexpr int kCsTemplateBox = 1201;
inline constexpr int kCsStructureFiles = 9009;
inline constexpr int kCsnLastExport = 10;
inline constexpr int kCsnLastImport = 11;

// Operation-log codes of the form framework.
inline constexpr int kLogNewDocument = 13;
inline constexpr int kLogOpenDocument = 14;

// Icon of the operation log's item.
inline constexpr int kIconOperationLog = 130;

// The document properties sheet: page 1 and its controls.
inline constexpr int kDlgPublicPage1 = 852;
inline constexpr int kIdcFormTitle = 1004;
inline constexpr int kIdcTopRows = 1005;
inline constexpr int kIdcFormNumber = 1011;
inline constexpr int kIdcModuleNumber = 1012;
inline constexpr int kIdcPageSum = 1031;

}  // namespace res
