#pragma once
// Small helpers for the report tables: one prepared statement reused for many rows, and the reading
// of right-trimmed texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_access.h"

class CKwbbData;

namespace bb {

// An insert prepared once and run for each row with its values bound in order.
class RowWriter {
  public:
    RowWriter(CDaoDatabase* db, std::string_view sql) : statement_(*db, sql) {}

    template <class... Values>
    void Write(const Values&... values) {
        int index = 1;
        (Bind(index++, values), ...);
        statement_.step();
        statement_.reset();
    }

  private:
    void Bind(int index, int value) { statement_.bind(index, static_cast<std::int64_t>(value)); }
    void Bind(int index, const std::string& value) { statement_.bind(index, std::string_view(value)); }
    void Bind(int index, std::string_view value) { statement_.bind(index, value); }

    platform::Statement statement_;
};

// The column's text without trailing blanks, as every report table's texts are read.
std::string TrimmedText(const platform::Statement& row, int column);

// The index in the per-cell arrays of a stored cell (column nx, row ny, both from 1); nothing when
// the cell lies outside the sheet.
std::optional<std::size_t> StoredCellIndex(std::int64_t nx, std::int64_t ny, const CKwbbData& sheet);

// A statement with the report number in place of %d.
std::string WithNumber(std::string_view format, int number);

}  // namespace bb
