// Body rows, cell traffic by area and the shown title.
#include <algorithm>

#include "forms/kw_doc.h"
#include "platform/gbk.h"

namespace {

// A name of exactly 30 GBK bytes is shown whole. One of 31 is cut to at most 28 and gets three
// dots, so a cut title can itself be 31 long.
constexpr int kLongestTitle = 30;
constexpr int kCutTitle = 28;

}  // namespace

void CKwDoc::SetTitle(const std::string& name) {
    m_strTitle =
        platform::gbkLength(name) > kLongestTitle ? platform::gbkLeft(name, kCutTitle) + "..." : name;
}

std::string CKwDoc::GetTextFileName() const {
    // No drive letters here: the proposal is a bare file name in the chooser's folder.
    return m_Def.sFna + ".TXT";
}

// The hidden cells follow the displayed ones in the same row, but only displayed cells get a mark.
// With 5 displayed columns and 2 hidden cells the row has 7 empty texts and the mark is "00000".
int CKwDoc::MakeEmptyRow(Row& row, std::string& mark) const {
    const int displayed = GetDisplayCount();
    row.assign(displayed + m_nHidden, std::string());
    mark.assign(displayed, '0');
    return displayed;
}

void CKwDoc::AppendEmptyRow() {
    Row row;
    std::string mark;
    MakeEmptyRow(row, mark);
    m_Rows.push_back(std::move(row));
    m_RowMarks.push_back(std::move(mark));
}

// For a negative n the rows go from the end, and no more than exist: with 3 rows and n = -5, three
// are removed and one empty row is put back.
void CKwDoc::InsertEmptyRow(int n) {
    for (int i = 0; i < n; ++i)
        AppendEmptyRow();
    const int remove = std::min(n < 0 ? -n : 0, static_cast<int>(m_Rows.size()));
    m_Rows.resize(m_Rows.size() - remove);
    // m_RowMarks runs parallel to m_Rows, index for index, so both must always be cut to the same
    // length.
    m_RowMarks.resize(m_Rows.size());
    if (m_Rows.empty()) AppendEmptyRow();
}

// The block moves by making room on one side and taking rows away on the other. The rows that give
// way are dropped with their texts, not carried to the other side. A block outside the rows, or n
// = 0, changes nothing.
void CKwDoc::InsertEmptyRows(int first, int last, int n) {
    const int count = static_cast<int>(m_Rows.size());
    if (n == 0 || first < 0 || first > last || last >= count) return;
    Row empty;
    std::string emptyMark;
    MakeEmptyRow(empty, emptyMark);
    // Only rows that exist beside the block can give way, so the row count never changes.
    if (n > 0) {
        // With 10 rows, block 2..4 and n = 3, moved is min(3, 5) = 3: rows 5..7 go, three empty
        // rows come in at 2 and the block ends up at 5..7. A block already at the end gives moved
        // = 0.
        const int moved = std::min(n, count - 1 - last);
        m_Rows.erase(m_Rows.begin() + last + 1, m_Rows.begin() + last + 1 + moved);
        m_RowMarks.erase(m_RowMarks.begin() + last + 1, m_RowMarks.begin() + last + 1 + moved);
        m_Rows.insert(m_Rows.begin() + first, moved, empty);
        m_RowMarks.insert(m_RowMarks.begin() + first, moved, emptyMark);
    } else {
        // Upwards the rows before the block limit the move: block 2..4 with n = -3 gives moved =
        // 2, so the block lands on 0..2 with empty rows at 3 and 4. Inserting behind the block
        // first leaves the index first valid for the erase.
        const int moved = std::min(-n, first);
        m_Rows.insert(m_Rows.begin() + last + 1, moved, empty);
        m_RowMarks.insert(m_RowMarks.begin() + last + 1, moved, emptyMark);
        m_Rows.erase(m_Rows.begin() + first - moved, m_Rows.begin() + first);
        m_RowMarks.erase(m_RowMarks.begin() + first - moved, m_RowMarks.begin() + first);
    }
}

// Any area other than the head is taken as the tail. The pointer leads into the document's own
// vector, so it must not be kept across a change of the note lines.
const KwNoteLine* CKwDoc::NoteLine(std::string_view area, int line) const {
    const auto& lines = area == form_area::kHead ? m_HeadNotes : m_TailNotes;
    if (line < 0 || line >= static_cast<int>(lines.size())) return nullptr;
    return &lines[line];
}

bool CKwDoc::GetCellText(int row, int column, std::string_view area, KwCellText& cell) const {
    if (area == form_area::kText) {
        if (row < 0 || row >= static_cast<int>(m_Rows.size())) return false;
        if (column < 0 || column >= static_cast<int>(m_Rows[row].size())) return false;
        cell.text = m_Rows[row][column];
        if (column >= GetDisplayCount()) {  // a hidden cell has no column of its own
            cell.type = "STRING";
            cell.width = 0;
            cell.decimals = 0;
            return true;
        }
        const KwColumnWork& work = DisplayedWork(column);
        cell.type = work.type;
        cell.width = work.editWidth;
        cell.decimals = work.maxDecimals;
        return true;
    }
    const KwNoteLine* line = NoteLine(area, row);
    // Each false return comes before the first write to cell, so a caller's cell stays as it was
    // when the position does not exist.
    if (!line || column < 0 || column >= static_cast<int>(line->texts.size())) return false;
    cell.text = line->texts[column];
    cell.type = "STRING";
    // notes and texts of a line share the cell index; notes gives the definition number under
    // which the field's edit length is found.
    cell.width = m_Def.notes[line->notes[column]].EditLength();
    cell.decimals = 0;
    return true;
}

// The text is stored as given: no type check, no scaling, and no computed column is evaluated
// again. Whoever needs fresh results calls Recalculate afterwards.
bool CKwDoc::SetCellText(int row, int column, std::string_view area, const std::string& text) {
    if (area == form_area::kText) {
        if (row < 0 || row >= static_cast<int>(m_Rows.size())) return false;
        if (column < 0 || column >= static_cast<int>(m_Rows[row].size())) return false;
        m_Rows[row][column] = text;
        return true;
    }
    auto& lines = area == form_area::kHead ? m_HeadNotes : m_TailNotes;
    if (row < 0 || row >= static_cast<int>(lines.size())) return false;
    if (column < 0 || column >= static_cast<int>(lines[row].texts.size())) return false;
    lines[row].texts[column] = text;
    return true;
}
