#pragma once
// printf's "%.*lf" and "%lf" without regard to the process locale (the GUI sets the user's locale,
// which may write a decimal comma): numbers in stored texts and formulas always use ".".
#include <optional>
#include <string>
#include <string_view>

// The value with exactly `decimals` decimals (at least 0), correctly rounded, as "%.*lf" writes it.
std::string FixedText(double value, int decimals);

// The number at the start of the text as "%lf" reads it after leading white space ("-.5", "3.",
// "12abc" reads 12); nothing when no number starts there.
std::optional<double> ReadLeadingDouble(std::string_view text);
