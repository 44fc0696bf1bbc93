#pragma once
// Interest on account balances by the balance-day method: every ledger amount weighted by the days from
// its date (or from the period's start) to the period's end; interest = that accumulation × the daily
// rate in per mille ÷ 1000.
#include <string>
#include <vector>

#include "core/data_access.h"

class CZwInterestRow {
  public:
    CZwInterestRow() = default;
    CZwInterestRow(const CZwInterestRow&) = default;
    CZwInterestRow& operator=(const CZwInterestRow&) = default;
    virtual ~CZwInterestRow() = default;
    void Clear() { *this = CZwInterestRow(); }

    std::string m_strCode;
    std::string m_strName;       // indented two blanks per level below the top in the all-levels scope
    double m_dAccumulation = 0;  // money-days, sign turned for the credit direction
    double m_dInterest = 0;      // not rounded
};

// How a rate is shown and entered.
enum InterestRateKind { ratePerDay = 0, ratePerMonth = 1, ratePerYear = 2 };
// A daily rate shown in the kind (a month is 30 days, a year 12 months), and an entered rate of the
// kind turned back into a daily one.
double ZwShownRate(double dailyRate, int kind);
double ZwDailyRate(double shownRate, int kind);

// Appends one row per account of the scope (the direct sub-accounts of `account`, or with `allLevels`
// its whole subtree depth first; the top of the chart for an empty account) and answers the number of
// rows. Two grouped queries over the ledger serve every account; opening rows always count, lines of
// unreviewed vouchers only with `includeUnreviewed`. `ownAccount` belongs to the item ledger and
// changes nothing here.
int ZwComputeInterest(const std::string& account, const std::string& start, const std::string& end,
                      double ratePerDayPerMille, int debitDirection, int equalMonth, int allLevels,
                      int includeUnreviewed, int ownAccount, int dropZero, std::vector<CZwInterestRow>& rows,
                      CDaoDatabase* db, const std::string& table);
