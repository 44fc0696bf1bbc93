#pragma once
// The filter of the voucher list and the settings texts it lives in between two runs of the dialog.
#include <string>
#include <vector>

#include "vouchers/voucher_head.h"

struct CZwPzFilter {
    // Of the header only TT (month), OPP (maker) and OPN (reviewer) filter; T and CER are carried.
    CVoucherHead head;
    std::string voucherClass;  // a prefix of the number
    int canReview = 0;         // other makers' vouchers nobody has reviewed yet
    int canCancel = 0;         // vouchers the operator reviewed in months still open
    int unreviewed = 0;
    int reviewed = 0;

    bool operator==(const CZwPzFilter&) const = default;
};

// Positions in the form settings.
enum PzListSetting : int {
    settingMonth = 0,
    settingNumber = 1,
    settingDate = 2,
    settingCanReview = 3,
    settingCanCancel = 4,
    settingClass = 5,
    settingMaker = 6,
    settingReviewer = 7,
    settingSelection = 8,
    settingUnreviewed = 9,
    settingReviewed = 10,
    kPzListSettingCount = 11
};

// The Where condition of the list (without "Where"; "" for all) with a "?" for each value, and the
// values to bind in their order. A voucher without a reviewer (empty or null) is unreviewed.
struct VoucherListWhere {
    std::string condition;
    std::vector<std::string> values;
};
VoucherListWhere VoucherListCondition(const CZwPzFilter& filter, const std::string& operatorCode,
                                      const std::string& closedMonth);

// Settings as the opener keeps them: `count` texts (11 for the summary, 14 for the voucher
// document), filled with the defaults when the list has another length; `month` is the one proposed
// (the books' current month).
void EnsureVoucherListSettings(std::vector<std::string>& settings, int count, int year, int month);
// A list left on a month closed since (`closedMonths` of the year are) reopens on `openMonth`, where
// vouchers can still be made, reviewed and deleted; a list of every month stays so, and so does any
// month once the whole year is closed.
void MoveListOffClosedMonth(std::vector<std::string>& settings, int closedMonths, int openMonth);
CZwPzFilter FilterFromSettings(const std::vector<std::string>& settings);
// Writes every element but the selection.
void FilterToSettings(const CZwPzFilter& filter, std::vector<std::string>& settings);
