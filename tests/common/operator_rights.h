#pragma once
// Rights given to operators in a year file, as rows of its rights table.
#include <initializer_list>

#include "platform/database.h"

namespace test {

// Gives each of the operators each of the rights (codes such as "0114").
void GrantRights(platform::Database& db, std::initializer_list<const char*> operators,
                 std::initializer_list<const char*> rights);

}  // namespace test
