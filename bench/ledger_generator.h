#pragma once
// A year file of a grown ledger, made by the program's own code: the application's system tables and
// default rows, the ledger schema, a chart of 200 accounts on three levels, an opening row for each
// lowest-level account, and balanced vouchers over twelve months stored through the voucher store,
// one in ten left unreviewed. The same seed gives the same file. Every benchmark that reads a ledger
// takes its year file from here.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_access.h"

namespace bench {

struct LedgerShape {
    std::int64_t lines = 1'000'000;  // voucher lines, opening rows not counted
    int year = 2006;
    std::uint32_t seed = 20061231;
    // The 21 lowest-level accounts under "1001" kept by project and unit (ProjectKeptAccounts): each
    // of their lines also gets two PM rows over 260 first projects on three levels, 20 second
    // projects and 30 units. The voucher lines themselves stay those of the shape without it.
    bool projectLines = false;
};

// The accounts kept by project and unit in a file made with projectLines.
std::vector<std::string> ProjectKeptAccounts();

// The account that carries the first line of every third voucher: the busiest account's book.
inline constexpr const char* kBusyAccount = "1001-01-01";

// The codes of the chart: 8 first-level accounts, 3 below each, 7 below each of those (200 in all);
// vouchers post to the 168 third-level ones, those ending in "-07" kept by quantity too.
std::vector<std::string> AccountCodes();
std::vector<std::string> LeafCodes();

// The ledger sizes a benchmark runs on: 10^5 and 10^6 lines, and 10^7 when YQ_BENCH_HUGE=1;
// YQ_BENCH_SIZES=n[,n...] names them instead.
std::vector<std::int64_t> LedgerSizes();

// Makes the year file at `path` (replacing any file there). Answers the number of voucher lines.
std::int64_t MakeLedgerYearFile(const std::string& path, const LedgerShape& shape = {});

// The year file of the shape in the temporary folder, made once and reused while its voucher line
// count matches: a million lines take a while to write. With YQ_BENCH_STATS=1 the same year as a
// month closing leaves it, with the planner's statistics (a copy kept in a folder of its own).
std::string CachedLedgerYearFile(const LedgerShape& shape = {});
// The file without statistics, whatever YQ_BENCH_STATS says.
std::string CachedPlainLedgerYearFile(const LedgerShape& shape = {});

// One line of a generated voucher: the values of one P0 row.
struct VoucherLine {
    std::string date, voucher, summary, code, month;
    std::int64_t line = 0, direction = 1;
    double amount = 0, quantity = 0;
    bool reviewed = true;
};

// Calls `emit` for each line of balanced vouchers until `lines` lines are made. Numbers run from
// 0001 in each month and stay within four digits: a bigger ledger gets longer vouchers.
template <typename Emit>
void GenerateVoucherLines(std::int64_t lines, std::uint32_t seed, int year, Emit emit);

}  // namespace bench

#include "ledger_generator_impl.h"
