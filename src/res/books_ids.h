#pragma once
// Ids of the books' dialogs.

namespace res {

// Dialog 870 "账簿余额发生额查询".
inline constexpr int kDlgBookQuery = 870;
inline constexpr int kBookQueryBalanceOnly = 1002;
inline constexpr int kBookQueryWithAmounts = 1003;
inline constexpr int kBookQueryBrowse = 1029;
inline constexpr int kBookQueryNextLevel = 1047;
inline constexpr int kBookQueryAllLevels = 1048;
inline constexpr int kBookQueryIncludeUnreviewed = 1052;
inline constexpr int kBookQueryOwnAccount = 1054;
inline constexpr int kBookQueryCounterAccount = 1057;
inline constexpr int kBookQueryDropLevel = 1060;
inline constexpr int kBookQueryDropWithoutAmounts = 1061;
inline constexpr int kBookQueryStartYear = 1072;
inline constexpr int kBookQueryStartMonth = 1073;
inline constexpr int kBookQueryStartDay = 1074;
inline constexpr int kBookQueryEndYear = 1075;
inline constexpr int kBookQueryEndMonth = 1076;
inline constexpr int kBookQueryEndDay = 1077;
inline constexpr int kBookQueryAccount = 1080;
inline constexpr int kBookQueryYear = 1106;

}  // namespace res
