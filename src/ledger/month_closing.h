#pragma once
// Closing the next month of the open year file: SysTab.MM holds the last closed month, and a month
// may close only when its vouchers are all reviewed, numbered 1..n within each class and balanced.
// Logic only; the closing dialog shows the month and calls CloseNextMonth on OK.
#include <string>

#include "core/data_access.h"

inline constexpr const char* kYearAlreadyClosed = "本年度12月份已月结！";
inline constexpr const char* kUnreviewedVouchers = "本月尚有未复核的凭证，不能结账!";
inline constexpr const char* kNumbersNotContinuous = "本月凭证号不连续，不能结账!";
inline constexpr const char* kMonthNotBalanced = "本月账务未平衡，不能结账!";
inline constexpr const char* kClosingCaption = "黄牌警告：";
inline constexpr const char* kEmptyMonthQuestion =
    "    本月没有处理任何账务，建议不做月结；若要坚持\r\r"
    "进行月结，则月结后将永远不能在本月处理任何账务。\r\r您是否坚持现在就做月结？";
inline constexpr const char* kCloseQuestion = "结账后，永远不能操纵本月数据。\r\r立即结账吗？";

// What the user is told once the month is closed: "03月份已结账！".
inline std::string MonthClosedMessage(const std::string& month) {
    return month + "月份已结账！";
}

// The month after the last closed one, two digits: "01" to "12", "13" once December is closed.
std::string NextClosingMonth(CDaoDatabase* db);
// The caption of the month to close, "2006 年 03 月".
std::string ClosingMonthCaption(int year, const std::string& month);
// The message that refuses closing the month, or "" when its vouchers allow it.
std::string FindClosingObstacle(const std::string& month, CDaoDatabase* db);

enum class CloseOutcome { Closed, Refused, Declined, YearClosed };
// Checks the next month, asks the user, and on Yes advances MM and logs "MM 月份结账". Messages and
// questions go through platform::prompt(). The checks are repeated with the update in one unit of
// work, so a voucher saved while the question was open cannot slip into a closed month.
CloseOutcome CloseNextMonth(CDaoDatabase* db);
