#include "ledger/month_closing.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/op_log.h"
#include "core/planner_statistics.h"
#include "platform/database.h"
#include "platform/prompt.h"
#include "platform/sql_quote.h"

namespace {

constexpr double kBalanceTolerance = 0.00001;
constexpr int kLedgerModule = 1;
constexpr int kCloseOperation = 4;

std::string InMonth(const std::string& month) {
    return " From CerDir Where TT=" + platform::sqlQuote(month);
}

long VoucherCount(const std::string& month, CDaoDatabase* db) {
    return GetSqlLong(db, "Select Count(*)" + InMonth(month));
}

// Every class's numbers run from 1 to the number of its vouchers; strcomp mode 0 keeps the class
// comparison case-sensitive although the column collates without regard to case.
std::string FindNumberGap(const std::string& month, CDaoDatabase* db) {
    if (GetSqlLong(db, "Select Count(*) From CerCls") == 0)
        return VoucherCount(month, db) == GetSqlLong(db, "Select Max(Val(CER))" + InMonth(month))
                   ? std::string()
                   : kNumbersNotContinuous;
    const std::string length = std::to_string(GetSqlLong(db, "Select Len(Trim(CNO)) From CerCls"));
    const std::string prefix = "Left(CER," + length + ")";
    std::vector<std::string> codes;
    platform::Statement prefixes(*db, "Select Distinct " + prefix + InMonth(month) + " Order By " + prefix);
    while (prefixes.step())
        codes.push_back(prefixes.text(0));
    for (const std::string& code : codes) {
        const std::string ofClass =
            InMonth(month) + " And strcomp(" + prefix + "," + platform::sqlQuote(code) + ",0)=0";
        if (GetSqlLong(db, "Select Count(*)" + ofClass) !=
            GetSqlLong(db, "Select Max(Val(Mid(CER," + length + "+1)))" + ofClass))
            return "本月“" + code + "”类凭证号不连续，不能结账!";
    }
    return {};
}

bool Ask(const char* text) {
    return platform::prompt().ask(text, kClosingCaption, platform::Icon::Exclamation, 1);
}

void Refuse(const std::string& text) {
    platform::prompt().show({text, {}, platform::Buttons::Ok, platform::Icon::Stop, 0});
}

// What tells whether the year file changed since a look at it: commits by other connections and
// changes by this one.
struct FileVersion {
    std::int64_t others = 0, own = 0;
    bool operator==(const FileVersion&) const = default;
};

FileVersion VersionOf(CDaoDatabase* db) {
    platform::Statement others(*db, "PRAGMA data_version");
    return {others.step() ? others.int64(0) : 0, sqlite3_total_changes64(db->handle())};
}

// Why the closing stops at its last look: the closed month moved, or the month's vouchers changed while
// the question was open; "" when the month may close.
std::string ChangedWhileAsking(const std::string& month, bool empty, CDaoDatabase* db) {
    if (const std::string next = NextClosingMonth(db); next != month)
        return next > month ? month + "月份已在您确认之前由其他操作员结账！"
                            : "已结账的月份在您确认之前被其他操作员改变，请重新结账！";
    if (empty)
        return VoucherCount(month, db) != 0 ? "在您确认之前，其他操作员在本月存入了凭证，请重新结账！"
                                            : std::string();
    const std::string obstacle = FindClosingObstacle(month, db);
    return obstacle.empty() ? obstacle : "在您确认之前，其他操作员改动了本月的凭证：\n\n" + obstacle;
}

// Advances MM from the month before `month`, in one unit of work with a last look at the vouchers
// unless the file is as it was at the first look (`looked`). Why not, with nothing changed, when another
// program closed the month or changed its vouchers meanwhile; "" once closed.
std::string MarkClosed(const std::string& month, bool empty, CDaoDatabase* db, const FileVersion& looked) {
    platform::Transaction work(*db);
    // A file untouched since the first look needs no second one.
    const bool untouched = NextClosingMonth(db) == month && VersionOf(db) == looked;
    if (std::string changed = untouched ? std::string() : ChangedWhileAsking(month, empty, db);
        !changed.empty())
        return changed;
    db->execute("Update SysTab Set MM=MM+1", platform::dbFailOnError);
    work.commit();
    // A closed month's lines are the bulk of what the file gained since the last closing.
    RefreshPlannerStatistics(*db);
    CKwOpLog(kLedgerModule, kCloseOperation, month + " 月份结账");
    return {};
}

}  // namespace

std::string NextClosingMonth(CDaoDatabase* db) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld", GetSqlLong(db, "Select Max(MM)+1 From SysTab"));
    return text;
}

std::string ClosingMonthCaption(int year, const std::string& month) {
    return std::to_string(year) + " 年 " + month + " 月";
}

std::string FindClosingObstacle(const std::string& month, CDaoDatabase* db) {
    if (GetSqlLong(db, "Select Count(*)" + InMonth(month) + " And MK<>'4'") > 0) return kUnreviewedVouchers;
    if (std::string gap = FindNumberGap(month, db); !gap.empty()) return gap;
    const double balance = GetSqlDouble(db, "Select Sum(F*MY) From P0 Where TT=" + platform::sqlQuote(month));
    if (std::fabs(balance) > kBalanceTolerance) return kMonthNotBalanced;
    return {};
}

CloseOutcome CloseNextMonth(CDaoDatabase* db) {
    const FileVersion looked = VersionOf(db);
    const std::string month = NextClosingMonth(db);
    if (month > "12") {
        platform::prompt().message(kYearAlreadyClosed);
        return CloseOutcome::YearClosed;
    }
    const bool empty = VoucherCount(month, db) == 0;
    if (!empty) {
        if (std::string obstacle = FindClosingObstacle(month, db); !obstacle.empty()) {
            Refuse(obstacle);
            return CloseOutcome::Refused;
        }
    }
    if (!Ask(empty ? kEmptyMonthQuestion : kCloseQuestion)) return CloseOutcome::Declined;
    if (const std::string refused = MarkClosed(month, empty, db, looked); !refused.empty()) {
        Refuse(refused);
        return CloseOutcome::Refused;
    }
    platform::prompt().message(MonthClosedMessage(month), platform::Icon::Information);
    return CloseOutcome::Closed;
}
