#pragma once
// The statements a connection runs while one of these lives, with their bound values written in, and
// the engine's plan of a statement as one text: tests check which statements a path runs and that
// each reads through the index meant for it.
#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/database.h"

namespace test {

class StatementLog {
  public:
    explicit StatementLog(platform::Database& db) : db_(db) {
        sqlite3_trace_v2(db_.handle(), SQLITE_TRACE_STMT, &StatementLog::Record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(db_.handle(), 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const std::vector<std::string>& texts() const { return texts_; }

  private:
    static int Record(unsigned, void* self, void* statement, void*) {
        if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
            static_cast<StatementLog*>(self)->texts_.emplace_back(sql);
            sqlite3_free(sql);
        }
        return 0;
    }

    platform::Database& db_;
    std::vector<std::string> texts_;
};

// The details of EXPLAIN QUERY PLAN for the statement, joined by ";".
inline std::string QueryPlan(platform::Database& db, const std::string& sql) {
    platform::Statement plan(db, "Explain Query Plan " + sql);
    std::string detail;
    while (plan.step())
        detail += plan.text(3) + ";";
    return detail;
}

}  // namespace test
