/*
 * Runs a query and collects its rows as strings in step order; a query without rows gives an empty
 * vector.
 */
#include "common/query_rows.h"

namespace test {

std::vector<std::string> ColumnValues(platform::Database& db, const std::string& sql) {
    std::vector<std::string> out;
    platform::Statement st(db, sql);
    while (st.step())
        out.push_back(st.text(0));
    return out;
}

std::vector<std::string> JoinedRows(platform::Database& db, const std::string& sql) {
    std::vector<std::string> out;
    platform::Statement st(db, sql);
    while (st.step()) {
        std::string row;
        // The separator precedes each column but the first, so an empty middle column shows as
        // "a||c".
        for (int c = 0; c < st.columnCount(); ++c)
            row += (c ? "|" : "") + st.text(c);
        out.push_back(row);
    }
    return out;
}

}  // namespace test
