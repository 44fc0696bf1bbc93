#pragma once
// The shape of a composed statement: its quoted texts turned into parameters, so statements that
// differ only in their texts share one compiled form in the statement cache.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The statement with each quoted text ('...') turned into a parameter "?" and the texts, unquoted, in
// `texts` in their order; quoted names ("...", [...], `...`) stay as they are.
std::string sqlTextsAsParameters(std::string_view sql, std::vector<std::string>& texts);

}  // namespace platform
