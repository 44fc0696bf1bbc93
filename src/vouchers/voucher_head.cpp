/*
 * Proposes the header of a new voucher and cuts voucher keys back into month and number. InitNew
 * settles the date first, since the month is derived from it, and then looks for a free number
 * within that month. The split functions work on the text alone and read no database.
 */
#include "vouchers/voucher_head.h"

#include <ctime>

#include "core/month_calendar.h"
#include "core/root_app.h"
#include "platform/gbk.h"
#include "vouchers/voucher_store.h"

namespace {

std::string todayInYear(int year) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(year * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

}  // namespace

void CVoucherHead::Clear() {
    T.clear();
    TT.clear();
    CER.clear();
    OPP.clear();
    OPN.clear();
    PN = 0;
    LY = "0";
    MK = "0";
    bz = "0";
}

void CVoucherHead::InitNew(CDaoDatabase* db, const std::string& date) {
    Clear();
    T = platform::gbkLength(date) == 8
            ? date
            : todayInYear(static_cast<int>(GetSqlLong(db, "Select PY From SysTab")));
    const CKwMonthArray calendar;
    int month = calendar.CountMonthsUpTo(T, db);
    // T and month change together here and below, so that TT still names the month T lies in.
    if (month < 1) {
        month = 1;
        T = calendar.GetMonthDate(db, 1, false);
    } else if (month > 12) {
        month = 12;
        T = calendar.GetMonthDate(db, 12, true);
    }
    // A closed month takes no voucher: proposing a date in it would only lead to a refused save.
    if (const int open = BooksOpenMonth(db); month < open) {
        month = open;
        T = calendar.GetMonthDate(db, open, false);
    }
    TT = (month < 10 ? "0" : "") + std::to_string(month);
    OPP = CurrentOperatorCode();
    CER = FirstFreeVoucherNumber("", TT, db);
}

bool SplitVoucherKey(const std::string& key, std::string& month, std::string& number) {
    // "03_J001" gives "03" and "J001". The size test comes first, so key[2] exists when it is
    // read.
    if (key.size() < 4 || key[2] != '_') return false;
    month = key.substr(0, 2);
    number = key.substr(3);
    return !number.empty();
}

std::vector<std::string> SplitVoucherKeys(const std::string& keys) {
    std::vector<std::string> split;
    for (std::size_t pos = 0; pos + 3 < keys.size();) {
        // Two digits, "_" and a number of four GBK bytes.
        const std::string number = platform::gbkLeft(std::string_view(keys).substr(pos + 3), 4);
        if (number.empty()) break;
        split.push_back(keys.substr(pos, 3 + number.size()));
        // The step follows the number's size in memory, because the four bytes are counted in GBK
        // and the string may hold a character in another length.
        pos += 3 + number.size();
    }
    return split;
}
