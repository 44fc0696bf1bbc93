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

}  // namespace res
