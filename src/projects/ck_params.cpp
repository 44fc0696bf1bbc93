/*
 * Keeps the lengths that make up project codes, level by level for each kind, plus one setting for
 * unit codes, and reads a code's level from its length. Defaults are laid down first and stored
 * rows replace them by item number, so the list always has the same rows in the same order.
 */
#include "projects/ck_params.h"

#include <algorithm>
#include <string>

#include "core/number_text.h"

int CCkParamList::DefaultValue(int item) {
    if (item == kUnitCodeItem) return 3;
    if (item < 0 || item >= kKinds * kLevels) return 0;
    // The remainder is the level within a kind: the first three levels are two characters long,
    // deeper ones 0.
    return item % kLevels < 3 ? 2 : 0;
}

void CCkParamList::SetDefaultParams() {
    m_rows.clear();
    for (int i = 0; i < kKinds * kLevels; ++i) {
        CSysCsRow row;
        row.Set(kGroup, i, "", std::to_string(DefaultValue(i)));
        m_rows.push_back(row);
    }
    CSysCsRow unit;
    unit.Set(kGroup, kUnitCodeItem, "", std::to_string(DefaultValue(kUnitCodeItem)));
    m_rows.push_back(unit);
}

void CCkParamList::LoadParams(CDaoDatabase* db) {
    SetDefaultParams();
    if (!db) return;
    std::vector<CSysCsRow> stored;
    CSysCsRow(db).ReadList(kGroup, stored);
    for (const CSysCsRow& row : stored) {
        auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const CSysCsRow& mine) { return mine.CsN == row.CsN; });
        // Stored items outside the default set are ignored, which keeps positions comparable in
        // CompareParams.
        if (found != m_rows.end()) *found = row;
    }
}

// Counts equal rows up to the first difference: under 60 gives 0, exactly 60 gives 1, more gives
// 3. The list is left holding openDb's values.
int CCkParamList::CompareParams(CDaoDatabase* otherDb, CDaoDatabase* openDb) {
    LoadParams(otherDb);
    const std::vector<CSysCsRow> other = m_rows;
    LoadParams(openDb);
    std::size_t equal = 0;
    while (equal < other.size() && equal < m_rows.size() && other[equal] == m_rows[equal])
        ++equal;
    return (equal >= 60 ? 1 : 0) + (equal >= 61 ? 2 : 0);
}

int CCkParamList::Param(int item) const {
    for (const CSysCsRow& row : m_rows)
        if (row.CsN == item) return TextToInt(row.CsVal);
    return 0;
}

int CCkParamList::CodeLength(int kind, int level) const {
    int length = 0;
    for (int i = 0; i <= level; ++i)
        length += LevelLength(kind, i);
    return length;
}

// With level lengths 2, 2, 2, "30102" has four characters after the kind digit and is level 1.
// Empty gives -2, a bare kind digit -1, an unfitting length -3.
int CCkParamList::CodeLevel(const std::string& code) const {
    const int length = static_cast<int>(code.size());
    if (length == 0) return -2;
    if (length == 1) return -1;
    const int kind = code[0] >= '0' && code[0] <= '9' ? code[0] - '0' : 0;
    // The first match wins, so a deeper level of length 0 is never returned.
    for (int level = 0; level < kLevels; ++level)
        if (length - 1 == CodeLength(kind, level)) return level;
    return -3;
}
