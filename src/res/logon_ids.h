#pragma once
// Ids of the log-on's dialogs and their controls: the account-set panel of the open-data-file dialog
// (template 806) and the log-on dialog 815.

namespace res {

inline constexpr int kDlgFilePanel = 806;
inline constexpr int kDlgLogOn = 815;

// The file-name edit of the open-data-file dialog.
inline constexpr int kFileNameEdit = 1152;

// Account-set panel 806 of the open-data-file dialog.
inline constexpr int kPanelOperators = 1001;
inline constexpr int kPanelNextWithLogOnDialog = 1056;
inline constexpr int kPanelNew = 1075;
inline constexpr int kPanelPassword = 1105;
inline constexpr int kPanelUnitName = 1134;
inline constexpr int kPanelDate = 1136;
inline constexpr int kPanelYear = 1139;
inline constexpr int kPanelSearch = 1141;

// Log-on dialog 815.
inline constexpr int kLogOnPassword = 1049;
inline constexpr int kLogOnFiles = 1050;
inline constexpr int kLogOnOperators = 1051;
inline constexpr int kLogOnFolder = 1052;
inline constexpr int kLogOnNextWithFileDialog = 1053;
inline constexpr int kLogOnYears = 1054;
inline constexpr int kLogOnClock = 1055;
inline constexpr int kLogOnNew = 1075;
inline constexpr int kLogOnSearch = 1141;
inline constexpr int kLogOnBrowse = 1303;

}  // namespace res
