#pragma once
// A year file of a grown ledger, made by the program's own code: the application's system tables and
// default rows, the ledger schema, a chart of 200 accounts on three levels, and balanced vouchers of
// 2 to 10 lines spread over twelve months. The same seed gives the same file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/data_access.h"

namespace bench {

struct LedgerShape {
    std::int64_t lines = 1'000'000;
    int year = 2006;
    std::uint32_t seed = 20061231;
    // The 21 lowest-level accounts under "1001" kept by project and unit (ProjectKeptAccounts): each
    // of their lines also gets two PM rows over 260 first projects on three levels, 20 second
    // projects and 30 units. The voucher lines themselves stay those of the shape without it.
    bool projectLines = false;
};

// The accounts kept by project and unit in a file made with projectLines.
std::vector<std::string> ProjectKeptAccounts();

// The codes of the chart: 8 first-level accounts, 3 below each, 7 below each of those (200 in all);
// vouchers post to the 168 third-level ones.
std::vector<std::string> AccountCodes();

// Makes the year file at `path` (replacing any file there). Answers the number of voucher lines.
std::int64_t MakeLedgerYearFile(const std::string& path, const LedgerShape& shape = {});

// The year file of the shape in the temporary folder, made once and reused while its line count
// matches: a million lines take a while to write.
std::string CachedLedgerYearFile(const LedgerShape& shape = {});

// Voucher lines for the insert benchmarks: the values of one P0 row.
struct VoucherLine {
    std::string date, voucher, summary, code, month;
    std::int64_t line = 0, direction = 1;
    double amount = 0, quantity = 0;
};

// Calls `emit` for each line of balanced vouchers until `lines` lines are made.
template <typename Emit>
void GenerateVoucherLines(std::int64_t lines, std::uint32_t seed, int year, Emit emit);

}  // namespace bench

#include "ledger_generator_impl.h"
