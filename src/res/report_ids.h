#pragma once
// Ids of the report designer: its module resource, the report file dialog and its commands.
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
inline constexpr int kDlgPassword = 836;
inline constexpr int kDlgPasswordConfirm = 837;
inline constexpr int kPasswordPrompt = 1013;
inline constexpr int kPasswordWrite = 1045;
inline constexpr int kPasswordRead = 1054;
inline constexpr int kPasswordOk = 1055;
inline constexpr int kPasswordConfirmRead = 1057;

}  // namespace res
