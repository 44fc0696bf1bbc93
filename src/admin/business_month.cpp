#include "admin/business_month.h"

#include <cstdio>
#include <optional>

#include "core/dates.h"
#include "core/loaded_copy.h"
#include "core/root_app.h"
#include "platform/held_messages.h"
#include "platform/prompt.h"

namespace {

constexpr int kRows = 13;
constexpr int kYearEnd = 12;  // index of the year-end row

MonthDateVerdict Refuse(std::string message) {
    return {false, std::move(message)};
}

std::optional<CKwMonth> FindMonth(const CKwMonthArray& months, int csn) {
    for (int i = 0; i < months.GetSize(); ++i)
        if (months.GetAt(i).nNo == csn) return months.GetAt(i);
    return std::nullopt;
}

// The first month of the calendar as shown that is stored otherwise now, told as changed or deleted;
// a row stored now and not shown counts as changed. Empty when the calendar is as shown.
std::string StaleMonthText(const CKwMonthArray& shown, const CKwMonthArray& stored) {
    const auto what = [](const CKwMonth& month) { return "业务月“" + month.sName + "”"; };
    for (int i = 0; i < shown.GetSize(); ++i) {
        const CKwMonth month = shown.GetAt(i);
        const std::optional<CKwMonth> now = FindMonth(stored, month.nNo);
        if (!now) return StaleCopyText(LoadedCopy::State::Gone, what(month));
        if (*now != month) return StaleCopyText(LoadedCopy::State::Changed, what(month));
    }
    for (int i = 0; i < stored.GetSize(); ++i)
        if (!FindMonth(shown, stored.GetAt(i).nNo))
            return StaleCopyText(LoadedCopy::State::Changed, what(stored.GetAt(i)));
    return {};
}

}  // namespace

MonthDateVerdict CheckMonthDate(const std::vector<std::string>& dates, int year, int index,
                                const std::string& date) {
    if (index < 0 || index >= kRows || index >= static_cast<int>(dates.size())) return Refuse({});
    if (date.size() != 8) return Refuse("设置无效,时期应为8位数字!");
    if (date == dates[static_cast<std::size_t>(index)]) return Refuse({});
    int y = 0;
    int m = 0;
    int d = 0;
    std::sscanf(date.c_str(), "%4d%2d%2d", &y, &m, &d);
    const int lowest = index == 0 ? year - 1 : year;
    const int highest = index >= kYearEnd ? year + 1 : year;
    if (y < lowest || y > highest) return Refuse("所设置的年份无效!");
    const int days = m >= 1 && m <= 12 ? DaysInMonth(y, m) : -1;
    if (d < 1 || d > days)
        return Refuse("设置无效\n" + std::to_string(y) + "年" + std::to_string(m) +
                      "月份的有效时期范围是1日～" + std::to_string(days) + "日");
    const auto at = [&](int i) { return dates[static_cast<std::size_t>(i)]; };
    if (index == kYearEnd) {
        if (date <= at(kYearEnd - 1)) return Refuse("设置无效\n12月结束日已小于或等于12月份起始日!");
        return {true, {}};
    }
    if (index + 1 < static_cast<int>(dates.size()) && date >= at(index + 1))
        return Refuse(index == kYearEnd - 1 ? "设置无效\n12月份起始日已大于或等于所设置的年终日!"
                                            : "设置无效\n本月份起始日已大于或等于所设置的下月起始!");
    // The previous row counts as much as the next: the calendar must stay in order.
    if (index > 0 && date <= at(index - 1)) return Refuse("设置无效\n本月份起始日已小于或等于上月起始日!");
    return {true, {}};
}

bool CommitMonthDate(CRootApp& app, CDaoDatabase* db, const CKwMonthArray& shown, int csn,
                     const std::string& newDate) {
    const std::optional<CKwMonth> old = FindMonth(shown, csn);
    if (!old) return false;
    // The modules' refusals of the new date are checked inside the unit and told once it has ended.
    platform::HeldMessages held;
    platform::Transaction work(*db);
    CKwMonthArray stored;
    stored.Load(db);
    if (const std::string stale = StaleMonthText(shown, stored); !stale.empty()) {
        work.rollback();  // the box is shown after the unit, not holding the file's write lock
        platform::prompt().message(stale, platform::Icon::Stop);
        return false;
    }
    // Asked inside the unit, so that a voucher saved since the dialog opened counts.
    if (!app.CanChangePeriod(csn, newDate, old->sDate)) return false;
    app.OnPeriodChanged(csn, newDate, old->sDate);
    db->execute("Update SysCsTab Set CsVal=? Where CS=4 And Csn=" + std::to_string(csn), {newDate});
    work.commit();
    return true;
}
