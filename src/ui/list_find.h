#pragma once
// The search of lists: find next over the texts of one column, and the column under a point.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The first item after `current` (cyclically, `current` itself last) whose text contains the find
// text bytewise; with `byInitials` the texts are compared by their pinyin initials (typed search).
// Nothing for an empty list or when no item matches.
std::optional<int> FindNextItem(const std::vector<std::string>& texts, int current, std::string_view findText,
                                bool byInitials);

// The column whose span holds x, the columns lying side by side from `origin` on; 0 for a point
// right of the last column.
int ColumnAtX(const std::vector<int>& widths, int origin, int x);

// "没有查找到含 “%s”的项！"
std::string FindFailedMessage(std::string_view findText);

}  // namespace ui
