#pragma once
#include <string>
#include <string_view>

namespace platform {

// A text value as an SQL literal: enclosed in single quotes, quotes inside doubled.
// Every text that goes into composed SQL passes through here.
std::string sqlQuote(std::string_view text);

// The text with its single quotes doubled, for callers whose format already has the quotes.
std::string sqlEscape(std::string_view text);

}  // namespace platform
