/*
 * Runs prepared statements whose parameters are integers or texts, for callers that need no rows
 * or a single number. Bind numbers parameters from 1 and must come before the one step that Run
 * and Count each make.
 */
#include "ledger/entry_template_sql.h"

#include <type_traits>

namespace entry_template_sql {

void Bind(platform::Statement& statement, std::initializer_list<Param> params) {
    int index = 1;
    for (const auto& param : params)
        std::visit([&](auto value) { statement.bind(index++, value); }, param);
}

void Run(CDaoDatabase& db, std::string_view sql, std::initializer_list<Param> params) {
    platform::Statement statement(db, sql);
    Bind(statement, params);
    statement.step();
}

std::int64_t Count(CDaoDatabase& db, std::string_view sql, std::initializer_list<Param> params) {
    platform::Statement statement(db, sql);
    Bind(statement, params);
    return statement.step() ? statement.int64(0) : 0;
}

}  // namespace entry_template_sql
