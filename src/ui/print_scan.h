#pragma once
// Reading decimal numbers the way the stored print texts were written and read: leading white space,
// an optional sign and digits, the rest of the text left for the next reader.
#include <cstddef>
#include <optional>
#include <string_view>

// The number at the start of the text (after white space); none when no digit follows. `end`
// receives the position just after the number. Values beyond the int range are clamped.
std::optional<int> ScanInt(std::string_view text, std::size_t* end = nullptr);
