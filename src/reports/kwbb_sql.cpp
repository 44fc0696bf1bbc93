#include "reports/kwbb_sql.h"

#include "core/number_text.h"

namespace bb {

std::string TrimmedText(const platform::Statement& row, int column) {
    std::string text = row.isNull(column) ? std::string() : row.text(column);
    const std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string WithNumber(std::string_view format, int number) {
    return StrReplace(format, "%d", std::to_string(number));
}

}  // namespace bb
