// The multi-cell commands of the form window's Edit menu, the calculator, overlay printing and
// find / replace of the editing grid.
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "core/measure_text.h"
#include "core/number_text.h"
#include "core/text_basics.h"
#include "core/typed_value.h"
#include "forms/form_find_dlg.h"
#include "forms/kw_second_view.h"
#include "res/command_ids.h"
#include "res/print_ids.h"
#include "ui/calc_dlg.h"

namespace {

// Empty text counts as blank too, since the search then finds no other character.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// The block is filled in even when the answer is false: it then covers the whole body, which
// OnFind() and OnReplace() use as their range when no block is selected. A single cell with
// selected characters does not count as a block.
bool CSecondView::GetSelectedBlock(KwCellBlock& block) const {
    block = {0, 0, m_Geo.ColumnCount() - 1, m_Geo.bodyRows - 1};
    if (m_Anchor.area != m_Cur.area || m_Cur.area != "TEXT" || !HasCellSelection()) return false;
    block = {std::min(m_Anchor.column, m_Cur.column), std::min(m_Anchor.row, m_Cur.row),
             std::max(m_Anchor.column, m_Cur.column), std::max(m_Anchor.row, m_Cur.row)};
    return true;
}

// Falls back to the whole text of the current cell, both without a selection and when several
// cells are selected.
std::string CSecondView::GetSelectedText() {
    CFormEditModel editor = CurrentEditor();
    if (!HasCellSelection() && m_Anchor.caret != m_Cur.caret) return editor.SelectedText();
    return editor.Text();
}

// Overlay printing is switched on around this one print and off again right after, so later prints
// and the screen do not keep it. The repaint follows the switch back.
void CSecondView::OverlayPrint() {
    SetOverlayPrinting(true);
    Print(m_bPrintDirect ? res::kCmdPrintDirect : res::kCmdPrint);
    SetOverlayPrinting(false);
    viewport()->update();
}

// Passes the hit of the heading's left margin, which SelectByHeader() takes as the whole body.
void CSecondView::SelectAll() {
    SelectByHeader({0, 0, "FORMHEADL"}, false);
}

// Puts one value into each selected cell, or into the current cell when there is no block. A
// clipboard text of more than one row or column is refused as a whole, while a cell that cannot be
// edited or whose type refuses the value is merely skipped.
void CSecondView::PasteMany(const std::string& text) {
    if (m_Anchor.area != m_Cur.area || !m_bEditable) return;
    int rows = 0;
    int columns = 0;
    MeasureTabText(text, rows, columns);
    if (rows != 1 || columns != 1) return;
    const std::string value = text.substr(0, text.find('\n'));
    for (int row = std::min(m_Anchor.row, m_Cur.row); row <= std::max(m_Anchor.row, m_Cur.row); ++row)
        for (int c = std::min(m_Anchor.column, m_Cur.column); c <= std::max(m_Anchor.column, m_Cur.column);
             ++c) {
            if (!CanEditCell(row, c, m_Cur.area)) continue;
            KwCellText cell;
            GetCellText(row, c, m_Cur.area, cell, 0);
            // Going through CellTypeOf() matters for note fields, whose bare "STRING" type would
            // refuse every character.
            const KwCellType type = CellTypeOf(cell, m_Cur.area);
            if (!CheckTypedValue(value, "", 0, type.spec, type.first, type.second)) continue;
            SetCellText(row, c, m_Cur.area, value);
            OnCellChanged(value, row, c, "TEXT");
        }
    // The old caret offsets belong to the text that was just replaced, so both go back to the
    // start of the cell.
    m_Cur.caret = m_Anchor.caret = 0;
    m_bChanged = true;
    Repaint();
}

// Copies the current cell's value down and up its column, but only into rows that already hold
// some text, so blank rows stay blank. With fewer than two rows there is nothing to copy to.
void CSecondView::PasteColumn() {
    if (m_Cur.area != "TEXT" || !m_bEditable || m_Geo.bodyRows < 2) return;
    KwCellText current;
    GetCellText(m_Cur.row, m_Cur.column, "TEXT", current, 0);
    const int c = m_Cur.column;
    for (int row = 0; row < m_Geo.bodyRows; ++row) {
        if (!CanEditCell(row, c, "TEXT")) continue;
        bool empty = true;
        // Looks at all columns and stops at the first one with text, so a row counts as used even
        // when the target column itself is empty.
        for (int k = 0; k < m_Geo.ColumnCount() && empty; ++k) {
            KwCellText cell;
            GetCellText(row, k, "TEXT", cell, 0);
            empty = cell.text.empty();
        }
        if (empty) continue;
        KwCellText cell;
        GetCellText(row, c, "TEXT", cell, 0);
        if (!CheckTypedValue(current.text, "", 0, cell.type, cell.width, cell.decimals)) continue;
        SetCellText(row, c, "TEXT", current.text);
        OnCellChanged(current.text, row, c, "TEXT");
    }
    m_Cur.caret = m_Anchor.caret = 0;
    m_bChanged = true;
    Repaint();
}

// The new row is the current one afterwards, with the caret at 0. Inserted before, it takes over
// the present row number; inserted after, the current row moves on by one.
void CSecondView::InsertBlankRow(bool after) {
    if (!CanAddRows() || !m_bEditable || m_Cur.area != "TEXT") return;
    const int n = m_Geo.bodyRows;
    // With 5 rows and row 2 current, `after` gives 3, and rows 3 to 4 move down by one. After the
    // last row it gives 5, and the range 5 to 4 is empty, so the row added by InsertRow() simply
    // stays at the end.
    const int at = m_Cur.row + (after ? 1 : 0);
    InsertRow(1);
    InsertRows(at, n - 1, 1);
    if (after) ++m_Cur.row;
    m_Cur.caret = 0;
    LoadCurrentCell();
    m_bChanged = true;
    UpdateScrollSizes(true);
    EnsureRowVisible();
    Repaint();
}

void CSecondView::Calculator() {
    KwCellText cell;
    GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0);
    const bool number = cell.type.find("NUMBER") != std::string::npos;
    // Decides whether a result may be written back. The dialog opens either way; without a cell to
    // fill it gets no target and its result is ignored.
    const bool send =
        m_bEditable && CanEditCell(m_Cur.row, m_Cur.column, m_Cur.area) && BodyRowsFitting() > 0 && number;
    std::string expression;
    if (HasCellSelection() && m_Anchor.area == m_Cur.area) {
        for (int row = std::min(m_Anchor.row, m_Cur.row); row <= std::max(m_Anchor.row, m_Cur.row); ++row)
            for (int c = std::min(m_Anchor.column, m_Cur.column);
                 c <= std::max(m_Anchor.column, m_Cur.column); ++c) {
                KwCellText one;
                GetCellText(row, c, m_Cur.area, one, 0);
                // Thousands separators and blanks are taken out before the number check, and cells
                // that hold no number are left out of the sum. Selected cells with "1,200", "abc"
                // and "35" give "1200+35".
                const std::string value = RemoveChars(RemoveChars(one.text, ","), " \t");
                if (IsBlank(value) || !IsNumberText(value, 0, 0) || value == "-" || value == ".") continue;
                if (!expression.empty()) expression += '+';
                expression += value;
            }
    } else if (m_Anchor.caret != m_Cur.caret && number) {
        // Some selected characters are enough to take over the cell's whole text, not just the
        // selected part.
        expression = cell.text;
    }
    // Taken before the dialog runs and pushed only once the result is stored, so cancelling leaves
    // no undo item.
    const CFormUndoItem before = CurrentUndoState();
    QLineEdit target;
    CCalcDlg calculator(send ? &target : nullptr, expression, this);
    if (calculator.exec() != QDialog::Accepted || !send) return;
    SetCellText(m_Cur.row, m_Cur.column, m_Cur.area, calculator.Result());
    m_Cur.caret = 0;
    m_Anchor = m_Cur;
    MoveToCell(m_Cur.row, m_Cur.column, 0, m_Cur.area);
    EnsureRowVisible();
    m_bChanged = true;
    PushUndo(before);
}

// ---- Find and replace.

bool CSecondView::SearchFrom(int column, int row, const KwCellBlock& range) {
    // FindNextCell() moves `column` and `row` to the hit, which is why they are passed on to
    // MoveToCell() below. When nothing matches, the current cell and the selection stay as they
    // are.
    if (m_strFindText.empty()) return false;
    const bool found = FindNextCell(column, row, range, [this](int c, int r) {
        KwCellText cell;
        return GetCellText(r, c, "TEXT", cell, 0) && CellMatches(cell.text, m_strFindText, m_bWholeCell);
    });
    if (!found) return false;
    MoveToCell(row, column, 0, "TEXT");
    // MoveToCell() leaves the anchor alone while a selection is being extended, so it is set here
    // to make sure the hit stands as a single cell.
    m_Anchor = m_Cur;
    EnsureRowVisible();
    Repaint();
    return true;
}

// The range is kept in m_FindRange because the first hit collapses the selection, and FindNext()
// still has to stay inside the block that was selected when the dialog opened.
void CSecondView::OnFind() {
    KwCellBlock block;
    const bool selected = GetSelectedBlock(block);
    CFormFindDlg dialog(this, 1, this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_FindRange = block;
    // A selected block is searched from its last cell, so that the search moves on to the block's
    // first cell; otherwise it continues from the current cell.
    if (selected)
        SearchFrom(block.right, block.bottom, block);
    else
        SearchFrom(m_Cur.column, m_Cur.row, block);
}

void CSecondView::FindNext() {
    // In a note area the current row and column do not name a body cell, so the search starts at
    // the end of the range instead.
    if (m_Cur.area != "TEXT") {
        SearchFrom(m_FindRange.right, m_FindRange.bottom, m_FindRange);
        return;
    }
    SearchFrom(m_Cur.column, m_Cur.row, m_FindRange);
}

// Cells are handled one at a time, and a cell that cannot be edited, does not match, or whose type
// refuses the new text stays unchanged and uncounted. An empty search text changes nothing and
// gives 0.
int CSecondView::ReplaceInRange(const KwCellBlock& range) {
    if (m_strReplaceFind.empty()) return 0;
    int changed = 0;
    ForEachCellFrom(range.left, range.top, range, [&](int c, int r) {
        if (!CanEditCell(r, c, "TEXT")) return;
        KwCellText cell;
        if (!GetCellText(r, c, "TEXT", cell, 0)) return;
        if (!CellMatches(cell.text, m_strReplaceFind, m_bWholeCell)) return;
        const std::string text = StrReplace(cell.text, m_strReplaceFind, m_strReplaceWith);
        if (!CheckTypedValue(text, "", 0, cell.type, cell.width, cell.decimals)) return;
        SetCellText(r, c, "TEXT", text);
        OnCellChanged(text, r, c, "TEXT");
        ++changed;
    });
    if (changed > 0) {
        m_Cur.caret = m_Anchor.caret = 0;
        m_bChanged = true;
        Repaint();
    }
    return changed;
}

void CSecondView::OnReplace() {
    if (!m_bEditable || m_Cur.area != "TEXT") return;
    KwCellBlock block;
    // The answer is not needed: without a selected block the call has filled in the whole body. It
    // is read before the dialog opens.
    GetSelectedBlock(block);
    CFormFindDlg dialog(this, 0, this);
    if (dialog.exec() != QDialog::Accepted) return;
    ReplaceInRange(block);
}
