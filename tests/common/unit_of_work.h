#pragma once
// A fixture's own write through a store that asserts a unit of work: run in one, committed when it
// returns (an exception leaves it rolled back).
#include <type_traits>
#include <utility>

#include "platform/database.h"

namespace test {

template <class Write>
decltype(auto) InUnitOfWork(platform::Database& db, Write&& write) {
    platform::Transaction work(db);
    if constexpr (std::is_void_v<std::invoke_result_t<Write>>) {
        std::forward<Write>(write)();
        work.commit();
    } else {
        decltype(auto) result = std::forward<Write>(write)();
        work.commit();
        return result;
    }
}

}  // namespace test
