#pragma once
// The sums of the voucher summary table: the entry lines of chosen vouchers totalled per account at
// one level, and the rows the table shows of them. The chosen vouchers join the ledger lines through
// temporary SysCsTab rows of group 2000 that live only inside a unit of work rolled back at the end,
// whatever happens, so they never persist and two summaries never see each other's rows.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"

// The SysCsTab group of the temporary rows.
inline constexpr int kSummaryKeyGroup = 2000;

// Per account at the level below `prefix` (the first level when it is empty) and direction, the sums
// of amount and quantity of the lines of the vouchers named by `keys` (voucher keys "MM_nnnn"
// one after another). Lines come ordered by the number of the summed segment, debit before credit.
// Answers the number of lines appended. Engine errors pass on as platform::SqlError.
int SumByLevel(const std::string& keys, const std::string& prefix, std::vector<CPzLine>& lines,
               CDaoDatabase* db);

// The expression that cuts KNO after the segment below a prefix of `prefixLength` bytes (0: after the
// first segment).
std::string LevelExpression(int prefixLength);

// One row of the table: the account with its debit and credit sums.
struct SummaryRow {
    std::string account;
    double debit = 0;
    double credit = 0;
    bool hasDebit = false;
    bool hasCredit = false;
};

// The lines of SumByLevel as table rows: one row per account, its debit and its credit side merged.
std::vector<SummaryRow> MergeSummaryLines(const std::vector<CPzLine>& lines);

// The texts of the totals line: the two sums with two decimals, and "借-贷=" with the difference when
// it exceeds 0.001 (else nothing).
struct SummaryFoot {
    std::string debit, credit, difference;
};
SummaryFoot SummaryFootTexts(double debit, double credit);
