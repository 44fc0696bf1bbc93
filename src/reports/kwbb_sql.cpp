/*
 * Reads padded texts, maps stored cell positions to array indexes and fills the report number into
 * statements.
 */
#include "reports/kwbb_sql.h"

#include "core/number_text.h"
#include "reports/kwbb_data.h"

namespace bb {

std::string TrimmedText(const platform::Statement& row, int column) {
    std::string text = row.isNull(column) ? std::string() : row.text(column);
    const std::size_t end = text.find_last_not_of(' ');
    // A null, empty or all-blank text ends up empty.
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::optional<std::size_t> StoredCellIndex(std::int64_t nx, std::int64_t ny, const CKwbbData& sheet) {
    // The range is tested in 64 bits, before the casts to int could cut a large value down to a
    // valid one.
    if (nx < 1 || nx > sheet.nColNum || ny < 1 || ny > sheet.nRowNum) return std::nullopt;
    const std::size_t index = sheet.CellIndex(static_cast<int>(nx - 1), static_cast<int>(ny - 1));
    if (index >= sheet.aCells.size()) return std::nullopt;
    return index;
}

std::string WithNumber(std::string_view format, int number) {
    return StrReplace(format, "%d", std::to_string(number));
}

}  // namespace bb
