/*
 * Supplies the headings and the row texts for a list of a document's displayed columns.
 * ColumnListColumns fixes the order of the eleven fields and ColumnListRow builds its texts in
 * that same order, so the two have to change together.
 */
#include "forms/save_as_text_columns.h"

#include "forms/form_column_text.h"
#include "forms/kw_doc.h"

namespace save_as_text {
namespace {

// Any alignment other than left or right is centred here, unlike the properties dialog's label.
const char* AlignmentText(const std::string& align) {
    if (align.empty() || align == "LEFT") return "居左";
    return align == "RIGHT" ? "居右" : "居中";
}

}  // namespace

const std::vector<ListColumn>& ColumnListColumns() {
    static const std::vector<ListColumn> columns = {
        {"栏序", 50},       {"栏名称", 100},    {"栏公式", 100},  {"栏类型", 50},
        {"值类型", 50},     {"对齐方式", 60},   {"显示宽度", 60}, {"编辑宽度", 60},
        {"至少小数位", 75}, {"至多小数位", 75}, {"放缩因子", 75},
    };
    return columns;
}

// The display position is first translated to an index into the definition's columns; at() throws
// std::out_of_range if that index does not exist. Position 0 gives the text "1" in the first
// field.
std::vector<std::string> ColumnListRow(const CKwDoc& doc, int position) {
    const CFormColumn& column = doc.Definition().columns.at(doc.GetDisplayColumn(position));
    const CColumnSpec spec = column.ParseColumnSpec();
    return {std::to_string(position + 1),
            spec.name,
            spec.formula,
            ColumnKindLabel(spec.kind),
            ValueTypeLabel(spec.type),
            AlignmentText(spec.align),
            std::to_string(column.DisplayWidth()),
            std::to_string(column.EditWidth()),
            std::to_string(column.nLess),
            std::to_string(column.nMore),
            ScaleLabel(spec.scale)};
}

}  // namespace save_as_text
