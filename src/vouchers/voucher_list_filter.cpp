/*
 * Turns the voucher list's filter into a Where condition with bound values, and carries the same
 * filter to and from the settings texts. The settings are addressed by fixed positions, so reading
 * and writing must use the same enum. EnsureVoucherListSettings has to give the list its length
 * before the other steps can count on it, and MoveListOffClosedMonth then corrects just the month.
 */
#include "vouchers/voucher_list_filter.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "core/code_key.h"
#include "core/dates.h"

namespace {

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

VoucherListWhere VoucherListCondition(const CZwPzFilter& filter, const std::string& operatorCode,
                                      const std::string& closedMonth) {
    VoucherListWhere where;
    // Each piece with its values: typed texts are bound, so a quote or a NUL byte is only a character.
    const auto add = [&](const std::string& piece, std::initializer_list<std::string> values) {
        where.condition += (where.condition.empty() ? "" : " And ") + piece;
        where.values.insert(where.values.end(), values);
    };
    // The parentheses are needed because the pieces are joined with And, which binds tighter than
    // Or.
    const std::string noReviewer = "(OPN='' Or OPN Is Null)";
    if (!filter.head.TT.empty()) add("TT=?", {filter.head.TT});
    // The class is made literal before the star is added, so this star is the wildcard: class "J"
    // finds "J001".
    if (!filter.voucherClass.empty()) add("CER Like ?", {code_key::jetLiteral(filter.voucherClass) + "*"});
    if (!filter.head.OPP.empty()) add("OPP=?", {filter.head.OPP});
    if (!filter.head.OPN.empty()) add("OPN=?", {filter.head.OPN});
    if (filter.canReview) add("OPP<>? And " + noReviewer, {operatorCode});
    // The months are compared as texts, which works while both have two digits: "10" is above
    // "09", but would be below "9".
    if (filter.canCancel) add("OPN=? And TT>?", {operatorCode, closedMonth});
    if (filter.unreviewed) add(noReviewer, {});
    // Together with unreviewed this contradicts the piece before it, and the list comes out empty.
    if (filter.reviewed) add("OPN<>'' And OPN Is Not Null", {});
    return where;
}

void EnsureVoucherListSettings(std::vector<std::string>& settings, int count, int year, int month) {
    // A list of the right length is kept whatever its texts say. The count must be above
    // settingReviewed, since the defaults are written by position.
    if (static_cast<int>(settings.size()) == count) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    settings.assign(static_cast<std::size_t>(count), "");
    settings[settingMonth] = twoDigits(month);
    settings[settingNumber] = "0001";
    // Today's day of that month, or its last day when the month is shorter.
    const int day = std::min(local.tm_mday, DaysInMonth(year, month));
    // On the 31st, month 4 of 2023 gives 20230430.
    settings[settingDate] = std::to_string(year * 10000 + month * 100 + day);
    for (int flag : {settingCanReview, settingCanCancel, settingUnreviewed, settingReviewed})
        settings[static_cast<std::size_t>(flag)] = "0";
}

void MoveListOffClosedMonth(std::vector<std::string>& settings, int closedMonths, int openMonth) {
    // An empty month stands for every month and must not be turned into a single one.
    if (settings.size() <= settingMonth || settings[settingMonth].empty() || closedMonths >= 12) return;
    if (std::atoi(settings[settingMonth].c_str()) <= closedMonths)
        settings[settingMonth] = twoDigits(openMonth);
}

CZwPzFilter FilterFromSettings(const std::vector<std::string>& settings) {
    const auto at = [&](int i) {
        // A position beyond the end reads as an empty text, which atoi turns into 0, so a short
        // list leaves those flags off.
        return i < static_cast<int>(settings.size()) ? settings[static_cast<std::size_t>(i)] : std::string();
    };
    CZwPzFilter filter;
    filter.head.TT = at(settingMonth);
    filter.head.CER = at(settingNumber);
    filter.head.T = at(settingDate);
    filter.canReview = std::atoi(at(settingCanReview).c_str());
    filter.canCancel = std::atoi(at(settingCanCancel).c_str());
    filter.voucherClass = at(settingClass);
    filter.head.OPP = at(settingMaker);
    filter.head.OPN = at(settingReviewer);
    filter.unreviewed = std::atoi(at(settingUnreviewed).c_str());
    filter.reviewed = std::atoi(at(settingReviewed).c_str());
    return filter;
}

void FilterToSettings(const CZwPzFilter& filter, std::vector<std::string>& settings) {
    // The list only grows: the further texts of a list of 14 survive, and so does the selection.
    if (settings.size() < kPzListSettingCount) settings.resize(kPzListSettingCount);
    settings[settingMonth] = filter.head.TT;
    settings[settingNumber] = filter.head.CER;
    settings[settingDate] = filter.head.T;
    settings[settingCanReview] = std::to_string(filter.canReview);
    settings[settingCanCancel] = std::to_string(filter.canCancel);
    settings[settingClass] = filter.voucherClass;
    settings[settingMaker] = filter.head.OPP;
    settings[settingReviewer] = filter.head.OPN;
    settings[settingUnreviewed] = std::to_string(filter.unreviewed);
    settings[settingReviewed] = std::to_string(filter.reviewed);
}
