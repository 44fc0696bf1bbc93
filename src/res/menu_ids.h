#pragma once
// Ids of the main frame: its menus, bars and their commands, and the system menu's commands.

namespace res {

// Menus and accelerator tables.
inline constexpr int kMenuMainFrame = 128;  // also the accelerator table and the tool bar
inline constexpr int kMenuLedgerSetup = 316;

// The frame's bars. Each id is also the View command that shows or hides the bar.
inline constexpr int kBarTemplateBox = 43101;
inline constexpr int kBarInfoBox = 43102;
inline constexpr int kBarToolBar = 43120;
inline constexpr int kBarStatusBar = 43121;

// Children of the bars.
inline constexpr int kTemplateBoxTabs = 1300;
inline constexpr int kInfoBoxList = 1302;

// Template box: rename the current module's tab (dialog 818 and its edit).
inline constexpr int kCmdRenameModule = 43122;
inline constexpr int kDlgModuleName = 818;
inline constexpr int kModuleNameEdit = 1064;

// The frame forwards command 1 to the application's open-document command.
inline constexpr int kCmdFrameOpen = 1;

// System menu (the application's commands).
inline constexpr int kCmdLogOn = 43100;
inline constexpr int kCmdOperators = 43104;
inline constexpr int kCmdPassword = 43105;
inline constexpr int kCmdNewYearFile = 43107;
inline constexpr int kCmdYearFileInfo = 43108;
inline constexpr int kCmdYearEndTransfer = 43109;
inline constexpr int kCmdBusinessMonth = 43110;
inline constexpr int kCmdCompactDataFile = 43113;
inline constexpr int kCmdCompactLogFile = 43114;
inline constexpr int kCmdViewLog = 43115;
inline constexpr int kCmdBackup = 43117;
inline constexpr int kCmdRestore = 43118;
inline constexpr int kCmdDataCheck = 43123;
inline constexpr int kCmdSpecialPrint = 43124;
inline constexpr int kCmdSqlMaintain = 43130;
inline constexpr int kCmdImportInterface = 43131;
inline constexpr int kCmdExportInterface = 43132;

// Commands of the framework.
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdAbout = 57664;
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdHelpFinder = 57667;
inline constexpr int kCmdContextHelp = 57669;
inline constexpr int kCmdHelpUsing = 57671;

}  // namespace res
