#pragma once
// The voucher line generator itself, a template so the benchmarks hand each line straight to the
// write path they measure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace bench {

template <typename Emit>
void GenerateVoucherLines(std::int64_t lines, std::uint32_t seed, int year, Emit emit) {
    static const std::vector<std::string> leaves = LeafCodes();
    // At most 9,000 vouchers a month, so their numbers keep four digits.
    constexpr std::int64_t kVouchersPerMonth = 9000;
    const int meanLines = static_cast<int>(std::max<std::int64_t>(6, lines / (12 * kVouchersPerMonth) + 1));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lineCount(2, 2 * meanLines - 2);
    std::uniform_int_distribution<std::size_t> account(0, leaves.size() - 1);
    std::uniform_int_distribution<int> cents(1, 1'000'000);
    const std::int64_t perMonth = lines / 12 + 1;
    std::int64_t made = 0;
    int voucher = 0, month = 0, number = 0;
    VoucherLine line;
    std::vector<std::int64_t> amounts;
    while (made < lines) {
        if (const int now = static_cast<int>(made / perMonth) + 1; now != month) {
            month = now;
            number = 0;
        }
        ++voucher;
        ++number;
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, 1 + number % 28);
        line.date = text;
        std::snprintf(text, sizeof text, "%02d", month);
        line.month = text;
        std::snprintf(text, sizeof text, "%04d", number);
        line.voucher = text;
        line.reviewed = voucher % 10 != 7;
        line.summary = "第" + std::to_string(voucher) + "号凭证摘要";
        const int count = static_cast<int>(std::min<std::int64_t>(lineCount(random), lines - made));
        // Debits first, then credits; the last line takes what balances the voucher (a lone last line of
        // the year takes a cent: the store leaves out lines without an amount).
        amounts.assign(static_cast<std::size_t>(count), 0);
        std::int64_t balance = 0;
        for (int i = 1; i < count; ++i) {
            amounts[static_cast<std::size_t>(i - 1)] = cents(random);
            balance += (i <= count / 2 ? 1 : -1) * amounts[static_cast<std::size_t>(i - 1)];
        }
        if (balance == 0 && count > 1) {
            ++amounts[0];
            ++balance;
        }
        for (int i = 1; i <= count; ++i) {
            line.line = i;
            line.direction = i < count ? (i <= count / 2 ? 1 : -1) : (balance >= 0 ? -1 : 1);
            const std::int64_t amount = i < count ? amounts[static_cast<std::size_t>(i - 1)]
                                                  : std::max<std::int64_t>(1, std::abs(balance));
            line.code = i == 1 && voucher % 3 == 0 ? kBusyAccount : leaves[account(random)];
            line.amount = static_cast<double>(amount) / 100.0;
            line.quantity = line.code.ends_with("-07") ? 1 : 0;
            emit(line);
        }
        made += count;
    }
}

}  // namespace bench
