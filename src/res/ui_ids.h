#pragma once
// Ids of the toolkit's dialogs, their controls, icons and bitmaps. Every control of a dialog carries
// its id, so code and tests find it with CKwDlg::control(id).

namespace res {

// Icon of every dialog of the system.
inline constexpr int kIconMain = 128;
// Picture of the please-wait window.
inline constexpr int kBitmapPleaseWait = 403;

// Dialogs.
inline constexpr int kDlgCalculator = 800;
inline constexpr int kDlgProgress = 801;
inline constexpr int kDlgPleaseWait = 802;
inline constexpr int kDlgFolder = 804;

// Ids every dialog shares: the OK and Cancel buttons, and the command the Enter key sends.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdEnterKey = 3;
// The unnamed static text of a dialog template.
inline constexpr int kIdStatic = 0xFFFF;

// Calculator dialog 800.
inline constexpr int kCalcExpression = 1000;
inline constexpr int kCalcSend = 1001;
inline constexpr int kCalcClear = 1002;
inline constexpr int kCalcCompute = 1003;
inline constexpr int kCalcResult = 1004;

// Progress window 801: the rectangle the bar is drawn in.
inline constexpr int kProgressBar = 1000;

// Please-wait window 802: the picture.
inline constexpr int kPleaseWaitPicture = 1000;

// Folder browser 804.
inline constexpr int kFolderPath = 1013;
inline constexpr int kFolderTree = 1014;

}  // namespace res
