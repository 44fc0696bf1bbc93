#pragma once
// Ids of the editing grid: the find dialog 851 and its controls.

namespace res {

inline constexpr int kDlgFormFind = 851;
inline constexpr int kFormFindText = 1000;
inline constexpr int kFormFindReplaceWith = 1001;
inline constexpr int kFormFindWholeCell = 1004;
inline constexpr int kFormFindReplaceLabel = 1005;

}  // namespace res
