#pragma once
// The voucher line generator itself, a template so the benchmarks hand each line straight to the
// write path they measure.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace bench {

template <typename Emit>
void GenerateVoucherLines(std::int64_t lines, std::uint32_t seed, int year, Emit emit) {
    static const std::vector<std::string> leaves = [] {
        std::vector<std::string> out;
        for (const auto& code : AccountCodes())
            if (code.size() == 10) out.push_back(code);  // "1001-01-01"
        return out;
    }();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> lineCount(2, 10);
    std::uniform_int_distribution<std::size_t> account(0, leaves.size() - 1);
    std::uniform_int_distribution<int> cents(1, 1'000'000);
    const std::int64_t perMonth = lines / 12 + 1;
    std::int64_t made = 0;
    int voucher = 0;
    VoucherLine line;
    while (made < lines) {
        const int month = static_cast<int>(made / perMonth) + 1;
        const int day = 1 + voucher % 28;
        char text[48];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        line.date = text;
        std::snprintf(text, sizeof text, "%02d", month);
        line.month = text;
        ++voucher;
        std::snprintf(text, sizeof text, "%04d", voucher % 10000);
        line.voucher = text;
        const int count = static_cast<int>(std::min<std::int64_t>(lineCount(random), lines - made));
        std::int64_t balance = 0;
        for (int i = 1; i <= count; ++i) {
            // Debits first, then credits, the last line takes what balances the voucher.
            std::int64_t amount = i < count ? cents(random) : balance;
            line.direction = i <= count / 2 ? 1 : -1;
            if (i < count) balance += line.direction * amount;
            if (i == count) {
                line.direction = balance >= 0 ? -1 : 1;
                amount = balance >= 0 ? balance : -balance;
            }
            line.line = i;
            line.code = leaves[account(random)];
            line.summary = "第" + std::to_string(voucher) + "号凭证摘要";
            line.amount = static_cast<double>(amount) / 100.0;
            line.quantity = 0;
            emit(line);
        }
        made += count;
    }
}

}  // namespace bench
