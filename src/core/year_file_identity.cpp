/*
 * Reads, makes and keeps the value that marks one year file, held in a single settings row. Both
 * writing functions demand an open unit of work and look for an existing value first, so an
 * identity once given is not replaced here.
 */
#include "core/year_file_identity.h"
#include "platform/unit_of_work.h"

namespace {

constexpr const char* kIdentityName = "年度数据文件标识";

}  // namespace

std::string YearFileIdentity(CDaoDatabase& db) {
    return GetSqlText(&db, "Select Trim(CsVal) From main.SysCsTab Where Cs=" +
                               std::to_string(kYearFileIdentityGroup) + " And CsN=0");
}

std::string MadeYearFileIdentity(CDaoDatabase& db) {
    platform::RequireUnitOfWork(db, "MadeYearFileIdentity");
    const std::string identity = YearFileIdentity(db);
    if (!identity.empty()) return identity;
    // Eight random bytes written in hexadecimal give a text of 16 characters.
    db.execute("Insert Into main.SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,0,?,Lower(Hex(RandomBlob(8))))",
               {std::int64_t{kYearFileIdentityGroup}, std::string_view(kIdentityName)});
    // The value arises inside the SQL statement, so it has to be read back to be known here.
    return YearFileIdentity(db);
}

void KeepYearFileIdentity(CDaoDatabase& db, const std::string& identity) {
    platform::RequireUnitOfWork(db, "KeepYearFileIdentity");
    if (identity.empty() || !YearFileIdentity(db).empty()) return;
    db.execute(
        "Insert Into main.SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,0,?,?)",
        {std::int64_t{kYearFileIdentityGroup}, std::string_view(kIdentityName), std::string_view(identity)});
}
