#pragma once
// Ids of the administration tools' dialogs and their controls.

namespace res {

inline constexpr int kDlgNewYearFile = 813;

// New year data file 813.
inline constexpr int kNewYearBrowse = 1074;
inline constexpr int kNewYearYear = 1105;
inline constexpr int kNewYearPath = 1155;
inline constexpr int kNewYearList = 1157;

}  // namespace res
