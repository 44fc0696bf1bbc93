#pragma once
// Find and replace over the body cells of a form view, without a window: the order in which cells
// are visited, the match rule and the remembered search texts in the year file.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_access.h"

// A block of body cells, edges included.
struct KwCellBlock {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int column, int row) const {
        return column >= left && column <= right && row >= top && row <= bottom;
    }
    int CellCount() const { return (right - left + 1) * (bottom - top + 1); }
};

// The next cell of the block: to the right, then the next row's left column, from the bottom row
// back to the top row.
void NextCell(int& column, int& row, const KwCellBlock& block);

// Whole-cell: the text equals the find text; otherwise it contains it (case-sensitive).
bool CellMatches(std::string_view text, std::string_view find, bool wholeCell);

// Visits the cells after the start cell in block order until the start cell comes round; the start
// cell itself is not examined. Answers the first cell the test accepts, false when none does. A start
// cell outside the block ends the walk after one round.
bool FindNextCell(int& column, int& row, const KwCellBlock& block,
                  const std::function<bool(int column, int row)>& test);

// Every cell once, from the start cell on in block order.
void ForEachCellFrom(int column, int row, const KwCellBlock& block,
                     const std::function<void(int column, int row)>& visit);

// The remembered texts of the find dialog in the year file's SysCsTab.
namespace find_history {
inline constexpr int kFind = 1000;
inline constexpr int kReplaceFind = 1001;
inline constexpr int kReplaceWith = 1002;
inline constexpr int kWholeCell = 1003;
inline constexpr int kKept = 50;  // the highest CsN kept

// The texts of a group, newest first.
std::vector<std::string> Read(CDaoDatabase* db, int group);
// Makes the text the newest of the group (the others move down one, the oldest beyond the kept
// ones go) as one unit of work; the text is bound, never pasted into the statement.
void Add(CDaoDatabase* db, int group, std::string_view text);
// The stored whole-cell flag: 1, 0, or -1 when none is stored.
int ReadWholeCell(CDaoDatabase* db);
void StoreWholeCell(CDaoDatabase* db, bool on);
}  // namespace find_history
