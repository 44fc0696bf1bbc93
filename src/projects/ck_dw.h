#pragma once
// Units and departments (table CKDW): the code (digits of the unit code length, leading zeros), the
// name and the folder of the unit's own account set. A unit that a PM row names cannot be deleted;
// a change of its code follows into PM.
#include <string>
#include <vector>

#include "core/data_access.h"

class CCkDw {
  public:
    virtual ~CCkDw() = default;

    void Clear();
    // Appends every unit matching the condition (empty: all) in code order; answers the list's size.
    static int LoadAll(std::vector<CCkDw>& list, CDaoDatabase* db, const std::string& where = {});
    bool Load(const std::string& code, CDaoDatabase* db);
    // 0 no unit, 1 exactly one (loaded), 2 more.
    int GetOnly(CDaoDatabase* db);
    bool Insert(CDaoDatabase* db);
    bool Update(const std::string& oldCode, CDaoDatabase* db);
    static bool Delete(const std::string& code, CDaoDatabase* db);
    // Every unit with the subject's own opening amount for it (signed, 0 without a row), the projects
    // fixed where given; one grouped read. Answers the number of units.
    static int LoadOpeningByUnit(const std::string& subject, const std::string& first,
                                 const std::string& second, CDaoDatabase* db, std::vector<CCkDw>& units,
                                 std::vector<double>& amounts);

    std::string KNO;
    std::string NA;
    std::string Path;
};

// The next free unit code; "" when the next number no longer fits the unit code length.
std::string NextUnitCode(CDaoDatabase* db);
// Rewrites every unit code in CKDW and PM for a new length; the caller stores the length.
bool ChangeUnitCodeLength(int oldLength, int newLength, CDaoDatabase* db);
