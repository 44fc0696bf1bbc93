/*
 * Writes one PWR row for each pairing of operator and right: two operators and three rights make
 * six rows.
 */
#include "common/operator_rights.h"

#include <string>
#include <vector>

namespace test {

void GrantRights(platform::Database& db, std::initializer_list<const char*> operators,
                 std::initializer_list<const char*> rights) {
    for (const char* holder : operators)
        for (const char* code : rights)
            db.execute("Insert Into PWR(OPNO,PWR) Values(?,?)", std::vector<std::string>{holder, code});
}

}  // namespace test
