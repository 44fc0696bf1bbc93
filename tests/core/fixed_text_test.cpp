// The short path for amounts must write exactly what the general writer writes: any difference would
// show a book's figure one cent off or a stored text that reads back differently.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "core/fixed_text.h"

namespace {

std::string Exact(double value, int decimals) {
    std::array<char, 400> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("<no room>");
}

std::string Written(double value, int decimals) {
    std::array<char, 400> buffer;
    const auto end = WriteFixedText(value, decimals, buffer.data(), buffer.data() + buffer.size());
    return end ? std::string(buffer.data(), *end) : std::string("<no room>");
}

TEST(FixedText, WritesWhatTheExactWriterWrites) {
    struct Case {
        double value;
        int decimals;
    };
    const Case cases[] = {
        {0.0, 2},
        {-0.0, 2},
        {-0.004, 2},
        {0.005, 2},
        {0.125, 2},
        {0.375, 2},
        {2.675, 2},
        {1.005, 2},
        {1.115, 2},
        {-1.115, 2},
        {0.5, 0},
        {1.5, 0},
        {2.5, 0},
        {-2.5, 0},
        {999999.9999999, 6},
        {0x1p50 / 100, 2},
        {0x1p50 / 100 - 0.25, 2},
        {1e15, 2},
        {1e300, 2},
        {-1e300, 0},
        {123456789.125, 2},
        {0.0000005, 6},
        {0.0000015, 6},
        {1e-300, 6},
        {42.0, 7},
        {std::nan(""), 2},
        {INFINITY, 2},
        {-INFINITY, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Written(c.value, c.decimals), Exact(c.value, c.decimals)) << c.value << " " << c.decimals;
}

TEST(FixedText, AgreesWithTheExactWriterOnManyAmounts) {
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<std::int64_t> cents(-100'000'000'000'000, 100'000'000'000'000);
    std::uniform_real_distribution<double> wide(-2e15, 2e15);
    std::uniform_int_distribution<int> decimals(0, 6);
    std::uniform_int_distribution<int> hair(-8, 8);
    for (int i = 0; i < 200'000; ++i) {
        const int d = decimals(random);
        // Sums of money as the ledger adds them, values of any fraction, and values next to a half
        // of the last decimal, where the scaled product's rounding matters.
        const double amount = static_cast<double>(cents(random)) / 100 + (i % 3 == 0 ? 1e-10 : 0);
        const double any = wide(random) / std::pow(10.0, d % 4);
        const double half = std::nextafter((std::floor(any) + 0.5) / std::pow(10.0, d),
                                           hair(random) > 0 ? INFINITY : -INFINITY);
        for (const double v : {amount, any, half})
            ASSERT_EQ(Written(v, d), Exact(v, d)) << v << " " << d;
    }
}

TEST(FixedText, AnswersNothingWithoutRoom) {
    std::array<char, 8> small;
    EXPECT_FALSE(WriteFixedText(12345678.25, 2, small.data(), small.data() + small.size()));
    EXPECT_FALSE(WriteFixedText(1e300, 2, small.data(), small.data() + small.size()));
    EXPECT_EQ(FixedText(1e300, 0), Exact(1e300, 0));
}

}  // namespace
