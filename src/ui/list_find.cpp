/*
 * Stateless helpers that search a list column's texts cyclically and map a horizontal position to
 * a column.
 */
#include "ui/list_find.h"

#include "core/pinyin.h"

namespace ui {

std::optional<int> FindNextItem(const std::vector<std::string>& texts, int current, std::string_view findText,
                                bool byInitials) {
    const int n = static_cast<int>(texts.size());
    if (n == 0) return std::nullopt;
    // Wraps into 0..n-1 even for negative or stale indexes: with n = 5, -1 gives 0 and 7 gives 3.
    const int start = ((current + 1) % n + n) % n;
    for (int step = 0; step < n; ++step) {
        const int item = (start + step) % n;
        const std::string& text = texts[static_cast<std::size_t>(item)];
        const std::string haystack = byInitials ? PinyinInitials(text) : text;
        if (haystack.find(findText) != std::string::npos) return item;
    }
    return std::nullopt;
}

int ColumnAtX(const std::vector<int>& widths, int origin, int x) {
    int sum = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        sum += widths[column];
        // A boundary belongs to the next column: widths 50 and 30 from origin 10 put x = 60 in
        // column 1.
        if (x - origin < sum) return static_cast<int>(column);
    }
    return 0;
}

std::string FindFailedMessage(std::string_view findText) {
    return "没有查找到含 “" + std::string(findText) + "”的项！";
}

}  // namespace ui
