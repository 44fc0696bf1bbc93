/*
 * Searches a rectangular block of cells and keeps the search settings in the database. NextCell
 * defines the walk, row by row with wraparound, and both FindNextCell and ForEachCellFrom follow
 * it from a given cell. The find_history functions store past search texts and the whole-cell
 * choice as SysCsTab rows.
 */
#include "forms/form_find.h"

#include "core/sys_cs_row.h"
#include "platform/database.h"

// With columns 2 to 4 and rows 1 to 3, (4,1) leads to (2,2) and (4,3) back to (2,1).
void NextCell(int& column, int& row, const KwCellBlock& block) {
    if (++column > block.right) {
        column = block.left;
        if (++row > block.bottom) row = block.top;
    }
}

bool CellMatches(std::string_view text, std::string_view find, bool wholeCell) {
    if (wholeCell) return text == find;
    return text.find(find) != std::string_view::npos;
}

// The starting cell itself is never tested, and column and row change only on a match. The step
// count ends the walk even when the start lies outside the block and is never met again.
bool FindNextCell(int& column, int& row, const KwCellBlock& block,
                  const std::function<bool(int column, int row)>& test) {
    int c = column;
    int r = row;
    for (int steps = block.CellCount(); steps > 0; --steps) {
        NextCell(c, r, block);
        if (c == column && r == row) return false;
        if (test(c, r)) {
            column = c;
            row = r;
            return true;
        }
    }
    return false;
}

// Unlike FindNextCell, this visits the starting cell, and visits it first.
void ForEachCellFrom(int column, int row, const KwCellBlock& block,
                     const std::function<void(int column, int row)>& visit) {
    int c = column;
    int r = row;
    for (int steps = block.CellCount(); steps > 0; --steps) {
        visit(c, r);
        NextCell(c, r, block);
        if (c == column && r == row) return;
    }
}

namespace find_history {

std::vector<std::string> Read(CDaoDatabase* db, int group) {
    std::vector<CSysCsRow> rows;
    CSysCsRow().ReadList(group, rows, db);
    std::vector<std::string> texts;
    for (const CSysCsRow& row : rows)
        texts.push_back(row.CsVal);
    return texts;
}

void Add(CDaoDatabase* db, int group, std::string_view text) {
    if (!db) return;
    const std::string cs = std::to_string(group);
    platform::Transaction work(*db);
    // Shifting the numbers up frees 0 for the newest text; rows pushed beyond kKept are then
    // deleted. A repeated text gets a second row.
    db->execute("Update SysCsTab Set CsN=CsN+1 Where Cs=" + cs, platform::dbFailOnError);
    db->execute("Delete From SysCsTab Where Cs=" + cs + " And CsN>" + std::to_string(kKept),
                platform::dbFailOnError);
    db->execute("Insert Into SysCsTab (Cs,CsN,CsNa,CsVal) Values (" + cs + ",0,'',?)",
                std::vector<std::string>{std::string(text)});
    work.commit();
}

// Answers -1 when no choice is stored, so callers can tell that from 0; any other text than "0"
// reads as 1.
int ReadWholeCell(CDaoDatabase* db) {
    if (!db) return -1;
    CSysCsRow row;
    if (CSysCsRow().Read(kWholeCell, 0, row, db) <= 0 || row.CsVal.empty()) return -1;
    return row.CsVal == "0" ? 0 : 1;
}

void StoreWholeCell(CDaoDatabase* db, bool on) {
    if (!db) return;
    CSysCsRow row;
    row.Set(kWholeCell, 0, "", on ? "1" : "0");
    CSysCsRow().Replace(row, db);
}

}  // namespace find_history
