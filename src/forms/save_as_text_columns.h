#pragma once
// What the column page of save as text lists: one row of eleven texts per displayed column.
#include <string>
#include <vector>

class CKwDoc;

namespace save_as_text {

struct ListColumn {
    const char* heading;
    int width;  // pixels
};

// The eleven columns of the list, in order.
const std::vector<ListColumn>& ColumnListColumns();

// The texts of the row for a display position: position from 1, name, formula, kind, value type,
// alignment, display width, edit width, minimum and maximum decimals, scale.
std::vector<std::string> ColumnListRow(const CKwDoc& doc, int position);

}  // namespace save_as_text
