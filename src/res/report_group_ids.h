/*
 * Compile-time numbers for the dialogs, controls, commands and clipboard formats of report groups,
 * exchange, audit and consolidation. Control ids repeat between these dialogs: 1045 is a number in
 * 843 and 845, a path in 794 and the reduction in 839. Look a control up only within its own
 * dialog.
 */
#pragma once
// Ids of the report groups and formats (841 to 845), the report data exchange (794), report audit
// (838) and report consolidation (839).
namespace res {

inline constexpr int kDlgGroupOpen = 841;
inline constexpr int kGroupOpenCombo = 1075;
inline constexpr int kGroupOpenLabel = 1080;
inline constexpr int kGroupOpenFirstList = 1010;

inline constexpr int kDlgGroups = 842;
inline constexpr int kGroupList = 1086;

inline constexpr int kDlgGroupEdit = 843;
inline constexpr int kGroupEditNumber = 1045;
inline constexpr int kGroupEditName = 1046;
inline constexpr int kGroupEditPath = 1047;
inline constexpr int kGroupEditFormat = 1087;
inline constexpr int kGroupEditBrowse = 1091;

inline constexpr int kDlgGroupFormats = 844;
// Indexed from 0, so entry 2 is control 1090; code that loops over the lists relies on this order.
inline constexpr int kGroupFormatLists[3] = {1088, 1089, 1090};
inline constexpr int kDlgGroupFormatEdit = 845;
inline constexpr int kGroupFormatNumber = 1045;
inline constexpr int kGroupFormatName = 1046;

// 512 is 0x200, the first private clipboard format of Windows, and 516 is that plus 4. The values
// must differ from each other and from the other headers' formats, such as 0x209 and 0x210, or a
// paste could take the wrong data.
inline constexpr unsigned kGroupKeyClipboardFormat = 512;
inline constexpr unsigned kGroupListClipboardFormat = 516;

inline constexpr int kDlgUpload = 794;
inline constexpr int kUploadPath = 1045;
inline constexpr int kUploadUnit = 1046;
inline constexpr int kUploadTree = 1094;
inline constexpr int kUploadList = 1095;
inline constexpr int kUploadBrowse = 1096;

inline constexpr int kDlgAudit = 838;
inline constexpr int kCmdReportAudit = 43320;
inline constexpr int kAuditList = 1058;
inline constexpr int kAuditArea = 1059;
inline constexpr int kAuditPause = 1060;
inline constexpr int kAuditNext = 1062;
inline constexpr int kAuditRun = 1063;

inline constexpr int kDlgSum = 839;
// Command numbers, unlike control ids, share one range with the report commands of report_ids.h,
// where 43319 and 43324 are taken.
inline constexpr int kCmdReportSum = 43323;
inline constexpr int kSumReduction = 1045;
inline constexpr int kSumReductionSpin = 1069;
inline constexpr int kSumDecimals = 1070;
inline constexpr int kSumDecimalsSpin = 1071;
inline constexpr int kSumClearTarget = 1067;
inline constexpr int kSumEdit = 1135;
inline constexpr int kSumTarget = 1137;
inline constexpr int kSumGenerate = 1093;
inline constexpr int kSumShowProgram = 1094;
inline constexpr int kSumShowSources = 1096;

}  // namespace res
