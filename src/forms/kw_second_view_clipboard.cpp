// Copy, cut, paste, delete, undo and redo of the editing grid. The clipboard carries plain text:
// TAB between the cells of a row, LF after each row.
#include <QScrollBar>
#include <algorithm>

#include "core/measure_text.h"
#include "core/typed_value.h"
#include "forms/kw_second_view.h"
#include "platform/clipboard.h"
#include "res/command_ids.h"

// Answers "" when the anchor and the current cell lie in different areas, because their row and
// column numbers then count different things. A selection inside one cell gives just its
// characters, with no TAB or LF. A block is read from its top left corner whichever end the anchor
// is at: the cells a, b over c, d give "a\tb\nc\td\n".
std::string CSecondView::SelectedClipboardText() {
    if (!HasSelection() || m_Anchor.area != m_Cur.area) return {};
    if (!HasCellSelection()) return CurrentEditor().SelectedText();
    std::string text;
    for (int row = std::min(m_Anchor.row, m_Cur.row); row <= std::max(m_Anchor.row, m_Cur.row); ++row) {
        const int left = std::min(m_Anchor.column, m_Cur.column);
        for (int c = left; c <= std::max(m_Anchor.column, m_Cur.column); ++c) {
            KwCellText cell;
            GetCellText(row, c, m_Cur.area, cell, 0);
            if (c > left) text += '\t';
            text += cell.text;
        }
        // The last row gets its LF too, so a copied block of one row still ends in LF. PasteText()
        // and PasteMany() cut a single value at the first LF for that reason.
        text += '\n';
    }
    return text;
}

// Answers false without touching the clipboard when there is nothing to copy; Cut() relies on this
// answer.
bool CSecondView::Copy() {
    if (!HasSelection() || m_Anchor.area != m_Cur.area) return false;
    return platform::setClipboardData(platform::kClipboardPlainText, SelectedClipboardText());
}

// Copying has to come first, because the delete takes away both the text and the selection. When
// Copy() answers false, nothing is deleted.
void CSecondView::Cut() {
    if (m_bEditable && Copy()) OnCommand(res::kCmdDelete);
}

// m_bDeleting stays up for the whole delete, so that code called on the way, such as
// OnCellChanged(), can tell through IsDeleting() that a cell was emptied by a delete.
void CSecondView::Delete() {
    m_bDeleting = true;
    if (m_bEditable && m_Anchor.area == m_Cur.area) {
        if (!HasCellSelection()) {
            DeleteInCell();
        } else {
            DeleteBlock();
        }
    }
    m_bDeleting = false;
}

// Without selected characters this removes the one after the caret through DeleteChar().
// DeleteChar() calls back here only when anchor and caret differ, so the two cannot call each
// other endlessly.
void CSecondView::DeleteInCell() {
    if (!CanEditCell(m_Cur.row, m_Cur.column, m_Cur.area)) return;
    if (m_Anchor.caret == m_Cur.caret) {
        DeleteChar(false);
        return;
    }
    // Has to be taken before StoreCellText(), since PushUndo() reads the cell again for the state
    // after the edit.
    const CFormUndoItem before = CurrentUndoState();
    CFormEditModel editor = CurrentEditor();
    editor.DeleteSelection();
    StoreCellText(editor);
    PushUndo(before);
}

// Nothing is pushed on the undo stacks here, as an undo item holds the text of one cell. A block
// that spans all body columns removes rows; a narrower block, or one in a note area, only has its
// editable cells emptied.
void CSecondView::DeleteBlock() {
    const int top = std::min(m_Anchor.row, m_Cur.row);
    const int bottom = std::max(m_Anchor.row, m_Cur.row);
    const int left = std::min(m_Anchor.column, m_Cur.column);
    const int right = std::max(m_Anchor.column, m_Cur.column);
    const int columns = m_Geo.ColumnCount();
    m_bChanged = true;
    if (m_Cur.area != "TEXT" || left != 0 || right != columns - 1) {
        for (int row = top; row <= bottom; ++row)
            for (int c = left; c <= right; ++c)
                if (CanEditCell(row, c, m_Cur.area)) {
                    SetCellText(row, c, m_Cur.area, {});
                    OnCellChanged({}, row, c, "TEXT");
                }
        // The selection collapses to the block's top left cell. LoadCurrentCell() then takes the
        // emptied text as the entered text, so leaving the cell does not report the same change
        // again.
        m_Cur = {0, top, left, m_Cur.area};
        m_Anchor = m_Cur;
        LoadCurrentCell();
        Repaint();
        return;
    }
    // Whole rows: removable rows go, the others move up over them; one row always remains.
    const int rows = m_Geo.bodyRows;
    // `write` is the next row to fill and never runs ahead of `row`, so no row is overwritten
    // before it has been read. With 6 rows and rows 1 to 3 removed, row 4 is copied to row 1 and
    // row 5 to row 2, and the last three rows are then dropped.
    int write = top;
    int removed = 0;
    for (int row = top; row < rows; ++row) {
        const bool selected = row <= bottom;
        // One cell that cannot be edited keeps the whole row. Such a row still moves up, with its
        // editable cells emptied and the others keeping their text.
        bool removable = selected;
        for (int c = 0; c < columns && removable; ++c)
            removable = CanEditCell(row, c, "TEXT");
        if (removable) {
            for (int c = 0; c < columns; ++c)
                SetCellText(row, c, "TEXT", {});
            ++removed;
            continue;
        }
        for (int c = 0; c < columns; ++c) {
            std::string text;
            if (!(selected && CanEditCell(row, c, "TEXT"))) {
                KwCellText cell;
                GetCellText(row, c, "TEXT", cell, 0);
                text = cell.text;
            }
            SetCellText(write, c, "TEXT", text);
            OnCellChanged(text, write, c, "TEXT");
        }
        ++write;
    }
    // When all 4 of 4 rows are removable only 3 are dropped. The row left over is blank, because
    // each removed row was cleared above.
    const int n = std::min(removed, rows - 1);
    if (n > 0) InsertRow(-n);
    // The row that follows the kept part of the selection becomes current. For rows 1 to 3 with
    // all three removed that is row 1; with one of them kept it is row 2. It is clamped in case
    // the selection reached the end of the grid.
    const int end = std::max(top, bottom - removed + 1);
    m_Cur = {0, std::min(end, m_Geo.bodyRows - 1), 0, "TEXT"};
    LoadCurrentCell();
    UpdateScrollSizes(false);
    EnsureRowVisible();
    Repaint();
}

void CSecondView::Paste() {
    if (!m_bEditable) return;
    const std::optional<std::string> text = platform::clipboardData(platform::kClipboardPlainText);
    if (!text) return;
    PasteText(*text);
}

// Works in one of three ways: a single value goes in at the caret like typed text, also in note
// fields; a block narrower than the grid or starting right of column 0 overwrites cells; a block
// of full rows is inserted as new rows. With several cells selected nothing is pasted and the view
// only scrolls to the current row.
void CSecondView::PasteText(const std::string& text) {
    if (!m_bEditable) return;
    if (HasCellSelection()) {
        EnsureRowVisible();
        return;
    }
    if (m_Anchor.caret != m_Cur.caret) DeleteInCell();
    int rows = 0;
    int columns = 0;
    MeasureTabText(text, rows, columns);
    if (rows == 1 && columns == 1 && text.find('\t') == std::string::npos) {
        if (!CanEditCell(m_Cur.row, m_Cur.column, m_Cur.area)) return;
        const std::string value = text.substr(0, text.find('\n'));
        const CFormUndoItem before = CurrentUndoState();
        CFormEditModel editor = CurrentEditor();
        if (!editor.Insert(value)) return;
        StoreCellText(editor);
        PushUndo(before);
        return;
    }
    if (m_Cur.area != "TEXT" || rows == 0) return;
    const int gridColumns = m_Geo.ColumnCount();
    // Each cell is decided on its own: one that cannot be edited, or whose type refuses the value,
    // is left as it is while the rest are filled. What reaches past the grid is cut off, so three
    // rows pasted at row 8 of 10 fill rows 8 and 9.
    const auto fill = [&](int firstRow, int firstColumn) {
        for (int i = 0; i < rows && firstRow + i < m_Geo.bodyRows; ++i)
            for (int j = 0; j < columns && firstColumn + j < gridColumns; ++j) {
                const int row = firstRow + i;
                const int c = firstColumn + j;
                if (!CanEditCell(row, c, "TEXT")) continue;
                const std::string value = GetTabCell(text, i, j);
                KwCellText cell;
                GetCellText(row, c, "TEXT", cell, 0);
                if (!CheckTypedValue(value, "", 0, cell.type, cell.width, cell.decimals)) continue;
                SetCellText(row, c, "TEXT", value);
                OnCellChanged(value, row, c, "TEXT");
            }
    };
    m_bChanged = true;
    // In a grid of 5 columns, a block 5 wide at column 0 goes on to the insertion below, while one
    // 4 wide, or one pasted at column 1, overwrites.
    if (m_Cur.column != 0 || columns < gridColumns) {
        fill(m_Cur.row, m_Cur.column);
        m_Cur.caret = m_Anchor.caret = 0;
        Repaint();
        return;
    }
    if (!CanAddRows()) return;
    // Read before InsertRow() changes the row count, because InsertRows() needs the last row that
    // held data before the grid grew. The gap has to be open before fill() writes, or the rows
    // below would be overwritten.
    const int oldRows = m_Geo.bodyRows;
    InsertRow(rows);
    InsertRows(m_Cur.row, oldRows - 1, rows);
    fill(m_Cur.row, 0);
    m_Cur = {0, std::clamp(m_Cur.row + rows, 0, m_Geo.bodyRows - 1), 0, "TEXT"};
    LoadCurrentCell();
    UpdateScrollSizes(false);
    EnsureRowVisible();
    Repaint();
}

// Puts the popped state back into its cell and makes that cell current. Rows may have been removed
// since the edit, so the position is checked against the present grid first; an item whose cell is
// gone is dropped without effect.
void CSecondView::UndoRedo(bool undo) {
    std::optional<CFormUndoItem> popped = m_Undo.Pop(undo);
    if (!popped) return;
    const CFormUndoItem& item = *popped;
    const FormArea area = ParseFormArea(item.m_strArea);
    bool exists = false;
    if (area == FormArea::kHead || area == FormArea::kFoot) {
        const int rows = area == FormArea::kHead ? m_Geo.headRows : m_Geo.footRows;
        exists = item.m_nRow < rows && item.m_nColumn < m_Geo.GetCellCount(item.m_nRow, item.m_strArea);
    } else if (item.m_strArea == "TEXT") {
        exists = item.m_nRow < m_Geo.bodyRows && item.m_nColumn < m_Geo.ColumnCount();
    }
    if (!exists || item.m_nRow < 0 || item.m_nColumn < 0) return;
    KwCellText cell;
    GetCellText(item.m_nRow, item.m_nColumn, item.m_strArea, cell, 0);
    const bool current =
        item.m_nRow == m_Cur.row && item.m_nColumn == m_Cur.column && item.m_strArea == m_Cur.area;
    // The text about to be replaced, kept so that the opposite command can bring it back. A caret
    // is known for the current cell only; for another cell it is 0.
    const CFormUndoItem present(current ? m_Cur.caret : 0, item.m_nRow, item.m_nColumn, item.m_strArea,
                                cell.text);
    if (present == item) return;
    m_Undo.PushOther(undo, present, item);
    SetCellText(item.m_nRow, item.m_nColumn, item.m_strArea, item.m_strText);
    // Comes after SetCellText(), because MoveToCell() reads the cell again and snaps the caret to
    // a character boundary of the restored text.
    MoveToCell(item.m_nRow, item.m_nColumn, item.m_nCaret, item.m_strArea, 0, 0, true);
    EnsureRowVisible();
    m_bChanged = true;
}
