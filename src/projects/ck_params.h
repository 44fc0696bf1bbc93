#pragma once
// The code lengths of project and unit accounting, kept in the year file's SysCsTab group 9150: items
// kind × 6 + level (kind 0 to 9, level 0 to 5) give the length of that level of a project code, item
// 101 the length of a unit code. A missing row reads as its default.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "core/sys_cs_row.h"

class CCkParamList {
  public:
    static constexpr int kGroup = 9150;
    static constexpr int kUnitCodeItem = 101;
    static constexpr int kKinds = 10;
    static constexpr int kLevels = 6;

    // The 60 level lengths (2, 2, 2, 0, 0, 0 for every kind) and the unit code length 3.
    void SetDefaultParams();
    // The defaults, overwritten by the stored rows of group 9150 whose items are in the list.
    void LoadParams(CDaoDatabase* db);
    // 3: the other year file's 61 rows equal those of `openDb`; 1: only the 60 level lengths do;
    // 0 otherwise. The list then holds the rows of `openDb`.
    int CompareParams(CDaoDatabase* otherDb, CDaoDatabase* openDb);

    // The value of the item; 0 when no row has it.
    int Param(int item) const;
    int LevelLength(int kind, int level) const { return Param(kind * kLevels + level); }
    // The code length without the kind digit up to and including the level; 0 for a negative level.
    int CodeLength(int kind, int level) const;
    // -2 empty, -1 one character, -3 no level fits; else the lowest level whose length fits.
    int CodeLevel(const std::string& code) const;
    // The default value of an item of group 9150.
    static int DefaultValue(int item);

    const std::vector<CSysCsRow>& Rows() const { return m_rows; }

  private:
    std::vector<CSysCsRow> m_rows;
};
