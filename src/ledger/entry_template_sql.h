#pragma once
// Statements of the entry-template store. Numbers and texts are bound, never pasted into the SQL:
// template texts come from users and the numbers from a free-text field.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "core/data_access.h"

namespace entry_template_sql {

using Param = std::variant<std::int64_t, std::string_view>;

// Runs a statement that returns no rows; throws platform::SqlError when the engine refuses it.
void Run(CDaoDatabase& db, std::string_view sql, std::initializer_list<Param> params);
// The first column of the first row as a number, 0 without a row.
std::int64_t Count(CDaoDatabase& db, std::string_view sql, std::initializer_list<Param> params);
// Runs `work` as one unit of work: commits when it answers true, otherwise (or when the engine
// refuses a statement) rolls everything back and answers false.
template <typename Work>
bool UnitOfWork(CDaoDatabase& db, Work&& work) {
    try {
        platform::Transaction transaction(db);
        if (!work()) return false;
        transaction.commit();
        return true;
    } catch (const platform::SqlError&) {
        return false;
    }
}
// Two template or line numbers name the same row ("05" and "5" do).
bool SameNumber(std::string_view a, std::string_view b);
// Binds the parameters to a prepared statement, 1-based in order.
void Bind(platform::Statement& statement, std::initializer_list<Param> params);

}  // namespace entry_template_sql
