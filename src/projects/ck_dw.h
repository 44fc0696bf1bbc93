#pragma once
// Units and departments (table CKDW): the code (digits of the unit code length, leading zeros), the
// name and the folder of the unit's own account set. A unit that a PM row names cannot be deleted;
// a change of its code follows into PM.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/code_places.h"
#include "core/data_access.h"
#include "projects/ck_pm_rec.h"

class CCkDw {
  public:
    virtual ~CCkDw() = default;

    void Clear();
    // Appends every unit matching the condition (empty: all) in code order; answers the list's size.
    static int LoadAll(std::vector<CCkDw>& list, CDaoDatabase* db, const std::string& where = {});
    bool Load(const std::string& code, CDaoDatabase* db);
    // 0 no unit, 1 exactly one (loaded), 2 more.
    int GetOnly(CDaoDatabase* db);
    // The writes below are units of work of their own. A refusal is told once the unit has ended; given
    // `refusal`, it is put there instead, for a caller whose own unit encloses this one to tell after it.
    // The code takes the unit code length stored now ("30" becomes "030" for length 3); a number that
    // does not fit it, or a code taken, is refused.
    bool Insert(CDaoDatabase* db, std::string* refusal = nullptr);
    // Refuses a unit gone meanwhile and, given the unit as the window loaded it, one changed since; a
    // new code must have the stored length.
    bool Update(const std::string& oldCode, CDaoDatabase* db, const CCkDw* loaded = nullptr,
                std::string* refusal = nullptr);
    bool operator==(const CCkDw& other) const = default;
    // Given the unit as the list showed it, one changed, deleted or recoded meanwhile is refused.
    static bool Delete(const std::string& code, CDaoDatabase* db, const CCkDw* loaded = nullptr,
                       std::string* refusal = nullptr);
    // Every unit with the subject's own opening amount for it (signed, 0 without a row), the projects
    // fixed where given; one grouped read. Answers the number of units.
    static int LoadOpeningByUnit(const std::string& subject, const std::string& first,
                                 const std::string& second, CDaoDatabase* db, std::vector<CCkDw>& units,
                                 std::vector<double>& amounts);
    // Every unit, marked 1 when it has reported-in rows (JC '1') in the month; answers the number of units.
    static int ListReportedIn(CDaoDatabase* db, const std::string& month, std::vector<CCkDw>& units,
                              std::vector<int>& marks);
    // Replaces the unit's reported-in rows by the monthly summary of its own account set (the year
    // file of the same name in the unit's folder). False when the unit has no folder or its year file
    // does not open (the message is shown); nothing is changed then.
    bool ImportReportedIn(CDaoDatabase* db);

    std::string KNO;
    std::string NA;
    std::string Path;
};

// The next free unit code; "" when the next number no longer fits the unit code length.
std::string NextUnitCode(CDaoDatabase* db);
// Rewrites every unit code in CKDW and PM for a new length; the caller stores the length. A shortening
// that would cut the largest code is refused: told, or given `refusal`, put there for a caller whose
// unit of work encloses this call to tell after it.
bool ChangeUnitCodeLength(int oldLength, int newLength, CDaoDatabase* db, std::string* refusal = nullptr);
// What every unit code becomes with the new length ("001" to "0001"), as changes of code.
code_refs::CodeChanges UnitCodeLengthChanges(CDaoDatabase* db, int oldLength, int newLength);
// What a list read of the units and their reported-in rows: per unit code its name and, month by month,
// the number of its reported-in rows and their sums.
struct ReportedInMonth {
    std::string month;
    std::int64_t rows = 0;
    double amount = 0.0;
    double quantity = 0.0;
};
struct ReportedInUnit {
    std::string name;
    std::vector<ReportedInMonth> months;
};
using ReportedInShown = std::map<std::string, ReportedInUnit>;
// Two grouped reads, whatever the number of units.
ReportedInShown ReadReportedIn(CDaoDatabase* db);
// Deletes the reported-in rows of the units in the month, or in every month for an empty month, each
// unit only as `shown` holds it: one no longer stored with the name shown, or whose rows of the period
// are no longer those read (reported again, say), throws StoreRefusal and nothing is deleted.
void DeleteReportedIn(CDaoDatabase* db, const std::string& month, const std::vector<std::string>& codes,
                      const ReportedInShown& shown);
// Opens another year file; shows why and answers false when it is missing or no database.
bool OpenUnitDataFile(const std::string& path, std::unique_ptr<CDaoDatabase>& file);
// The folder of a unit's own account set: "\" read as "/", one trailing separator dropped, a
// relative location taken from `base` (the open year file's folder); "" when the unit names none.
std::string UnitAccountSetFolder(const std::string& location, const std::string& base);
// The summary of a reported-in row, "<unit name><month>月报表数据", cut on a whole character to
// the 40 bytes of the summary column.
std::string ReportedInSummary(const std::string& unitName, const std::string& month);
// Makes summary rows of a unit rows of the receiving year file: the unit, posted, the summary, and the
// first day of the month for an opening row or its last day for a month's movements.
void CompleteReportedInRows(CCkPmRecArray& rows, const CCkDw& unit, CDaoDatabase* db);
