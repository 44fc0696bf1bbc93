#pragma once
// printf's "%.*lf" and "%lf" without regard to the process locale (the GUI sets the user's locale,
// which may write a decimal comma): numbers in stored texts and formulas always use ".".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value with exactly `decimals` decimals (at least 0), correctly rounded, as "%.*lf" writes it.
std::string FixedText(double value, int decimals);

// The same text written into [first, last): answers its end, or nothing when it does not fit. Values
// of up to six decimals below 2^50 units of the last decimal (every sum of money a ledger holds) take
// a short integer path; the rest, and values whose scaled double is a half, the exact writer.
std::optional<char*> WriteFixedText(double value, int decimals, char* first, char* last);

// The magnitude (not negative) rounded to units of its `decimals`-th decimal, as the exact writer
// rounds it, when the double alone tells: up to six decimals, below 2^50 units, not landing on a half.
std::optional<std::uint64_t> FixedUnits(double magnitude, int decimals);

// Room WriteUnits needs besides the decimals: the sign, at most 16 integer digits and the point.
inline constexpr std::ptrdiff_t kUnitsRoom = 2 + 16;

// The units of the `decimals`-th decimal as "<integer>.<decimals digits>", the sign first, from
// `first` on (room for kUnitsRoom + decimals, up to six decimals): answers the end.
char* WriteUnits(bool negative, std::uint64_t units, int decimals, char* first);

// The number at the start of the text as "%lf" reads it after leading white space ("-.5", "3.",
// "12abc" reads 12); nothing when no number starts there.
std::optional<double> ReadLeadingDouble(std::string_view text);
