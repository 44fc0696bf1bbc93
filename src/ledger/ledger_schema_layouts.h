#pragma once
// The layouts of the ledger's tables in the year file: columns with their engine types and widths,
// and the indexes of each table. The one place these layouts are written down.
#include <span>
#include <string>
#include <string_view>

#include "core/data_access.h"

namespace ledger {

enum class ColumnKind { Text, Long, Double };

struct ColumnLayout {
    std::string_view name;
    ColumnKind kind = ColumnKind::Text;
    int width = 0;  // declared width of a text column
};

struct IndexLayout {
    std::string_view name;  // never a table's name: SQLite keeps both in one name space
    std::string_view columns;
};

struct TableLayout {
    std::string_view name;
    std::span<const ColumnLayout> columns;
    std::span<const IndexLayout> indexes;
};

// The layouts by table.
extern const TableLayout kSubtLayout;
extern const TableLayout kP0Layout;
extern const TableLayout kCerDirLayout;
extern const TableLayout kCerClsLayout;
extern const TableLayout kAutDirLayout;
extern const TableLayout kAutCerLayout;
extern const TableLayout kWbtLayout;
extern const TableLayout kWbrLayout;
extern const TableLayout kFlxzLayout;
extern const TableLayout kPzMakerKnoLayout;
extern const TableLayout kPzMakerBookedLayout;
extern const TableLayout kAstLayout;
extern const TableLayout kPrgLayout;
extern const TableLayout kCkDwLayout;
extern const TableLayout kPmLayout;

// The declared width of a text column, in GBK bytes; 0 for a column the table lacks.
int TextWidth(const TableLayout& table, std::string_view column);

// "CREATE TABLE name(col TYPE,...)" in the engine's types (CHAR(n), LONG, DOUBLE).
std::string CreateTableStatement(const TableLayout& table);
// "CREATE INDEX name ON table(columns)".
std::string CreateIndexStatement(const TableLayout& table, const IndexLayout& index);
// Creates the table and then its indexes, failing on the first error.
void CreateTableWithIndexes(CDaoDatabase* db, const TableLayout& table);

// "Alter Table table Add Column ..." for a column appended to an existing table; a text column
// gets the same case rule and width check as one declared in a CREATE TABLE statement.
std::string AddColumnStatement(std::string_view table, const ColumnLayout& column);

}  // namespace ledger
