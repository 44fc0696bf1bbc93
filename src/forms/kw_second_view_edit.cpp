// Current cell, caret, keys, typing, hit test and grid-line drags of the editing grid.
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "forms/kw_second_view.h"
#include "platform/gbk.h"

namespace {

// The areas whose cells can become current: the body and the head and foot note fields. The
// table's own heading and under rows are not among them, so MoveToCell() ignores them.
bool IsEditArea(std::string_view area) {
    const FormArea a = ParseFormArea(area);
    return area == "TEXT" || a == FormArea::kHead || a == FormArea::kFoot;
}

// Leaves the caret out on purpose. Anchor and current position in the same cell with different
// carets are a selection of characters; in different cells they are a selection of cells.
bool SameCell(const KwCellPos& a, const KwCellPos& b) {
    return a.row == b.row && a.column == b.column && a.area == b.area;
}

}  // namespace

bool CSecondView::HasCellSelection() const {
    return !SameCell(m_Anchor, m_Cur);
}

bool CSecondView::HasSelection() const {
    return HasCellSelection() || m_Anchor.caret != m_Cur.caret;
}

// Only an exact "STRING" in a note area is changed. Body cells, and note fields of another type,
// keep their type as it stands.
KwCellType CSecondView::CellTypeOf(const KwCellText& cell, std::string_view area) {
    const FormArea a = ParseFormArea(area);
    if ((a == FormArea::kHead || a == FormArea::kFoot) && cell.type == "STRING")
        return {"STRING NOT", cell.width, cell.decimals};
    return {cell.type, cell.width, cell.decimals};
}

// Builds a new editor from the stored text on each call, so changes made to it reach the grid only
// through StoreCellText(). Characters are selected in it only when the anchor lies in the same
// cell; an anchor elsewhere has an offset into another text.
CFormEditModel CSecondView::CurrentEditor() {
    KwCellText cell;
    GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0);
    CFormEditModel editor(cell.text, m_Cur.caret, CellTypeOf(cell, m_Cur.area));
    if (SameCell(m_Anchor, m_Cur)) editor.Select(m_Anchor.caret, m_Cur.caret);
    return editor;
}

// Sets the base against which MoveToCell() later decides whether the user changed the cell.
// Calling it after the program itself has written a cell keeps that write from being reported as
// an edit when the cell is left. It also ends any selection.
void CSecondView::LoadCurrentCell() {
    KwCellText cell;
    if (GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0)) {
        m_strCellType = cell.type;
        m_nCellWidth = cell.width;
        m_nCellParam = cell.decimals;
    }
    // A stored caret may fall outside the text now in the cell, or between the bytes of one
    // character, so it is snapped before it is used.
    m_Cur.caret = CFormEditModel::SnapCaret(cell.text, m_Cur.caret);
    m_Entered = m_Anchor = m_Cur;
    m_strEnteredText = cell.text;
}

void CSecondView::SelectNoteText() {
    const FormArea area = ParseFormArea(m_Cur.area);
    if (area == FormArea::kHead || area == FormArea::kFoot) SelectCellText();
}

// The anchor goes to 0 and the caret to the end, counted in GBK bytes: a text of two Latin letters
// and one Chinese character ends at 4. In an empty cell both are 0, which is no selection.
void CSecondView::SelectCellText() {
    if (!IsEditArea(m_Cur.area)) return;
    KwCellText cell;
    if (!GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0)) return;
    m_Anchor = m_Cur;
    m_Anchor.caret = 0;
    m_Cur.caret = platform::gbkLength(cell.text);
    Repaint();
}

int CSecondView::CaretFromX(int row, int column, std::string_view area, int x) {
    KwCellText cell;
    if (!GetCellText(row, column, area, cell, 0)) return 0;
    const bool current = row == m_Cur.row && column == m_Cur.column && area == m_Cur.area;
    // Only the current cell can be scrolled. The bytes hidden at its left edge are skipped for
    // measuring and added back to the result.
    const int first = current ? m_nEditFirst : 0;
    const std::string shown = platform::gbkMid(cell.text, first + 1);
    const int start = EditTextStart(row, column, area);
    // In front of the first character whose right edge lies beyond the pointer.
    int caret = 0;
    // Steps by whole characters, never into the middle of one. With the text starting at 100,
    // characters 8 wide and x at 120, the right edges are 108, 116 and 124; the third lies beyond
    // x, so the caret is 2. A click past the end gives the end of the text.
    while (caret < platform::gbkLength(shown)) {
        const int next = CFormEditModel::NextBoundary(shown, caret);
        if (start + m_Geo.GetTextWidth(platform::gbkLeft(shown, next), area, false) > x) break;
        caret = next;
    }
    return first + caret;
}

// Every change of the current cell made with the keys, a search or a paste at the caret comes
// through here, and the order of the steps matters. The edited cell is reported first, then the
// old cell is left, then the new one entered. m_Cur changes only after that, so OnLeaveCell() and
// OnEnterCell() both still see the old position in it and must use their arguments.
void CSecondView::MoveToCell(int row, int column, int caret, std::string_view area, int x, int y,
                             bool collapse) {
    if (!IsEditArea(area)) return;
    KwCellPos target{caret, row, column, std::string(area)};
    KwCellText cell;
    GetCellText(row, column, area, cell, 0);
    // OnCellChanged() is called once on leaving a cell, not for each typed character. The text is
    // compared with what the cell held on entry, so typing something and taking it back reports
    // nothing.
    if (m_bEditable && !SameCell(target, m_Entered)) {
        KwCellText entered;
        if (GetCellText(m_Entered.row, m_Entered.column, m_Entered.area, entered, 0) &&
            entered.text != m_strEnteredText)
            OnCellChanged(entered.text, m_Entered.row, m_Entered.column, m_Entered.area);
        m_Entered = target;
        m_strEnteredText = cell.text;
    }
    if (m_bEditable && m_bHasFocus) {
        HideCaret();
        // The caret's height comes from the area, so a new one is needed only when the area
        // changes.
        if (target.area != m_Cur.area) CreateCaret(m_Geo.GetAreaHeight(target.area, false));
    }
    const bool differs = !SameCell(target, m_Cur);
    // Has to run before m_nEditFirst is reset and before m_Cur changes, because CaretFromX() uses
    // both to tell whether the clicked cell is scrolled.
    if (x != 0 || y != 0) target.caret = CaretFromX(row, column, area, x);
    if (differs) {
        m_nEditFirst = 0;
        OnLeaveCell(m_Cur.row, m_Cur.column, m_Cur.area);
        DrawCellFrame(m_Cur.row, m_Cur.column, m_Cur.area, false);
    }
    target.caret = CFormEditModel::SnapCaret(cell.text, target.caret);
    // While the mouse selects or Shift is held the anchor stays where it is even if `collapse` is
    // true. That fixed anchor is what makes the selection grow.
    const bool extending = m_bMouseSelect || m_nCapture == 1 || (m_Modifiers & Qt::ShiftModifier);
    if (collapse && !extending) m_Anchor = target;
    if (differs) OnEnterCell(row, column, area);
    m_Cur = target;
    m_strCellType = cell.type;
    m_nCellWidth = cell.width;
    m_nCellParam = cell.decimals;
    Repaint();
}

// ---- Typing and deleting.

CFormUndoItem CSecondView::CurrentUndoState() {
    KwCellText cell;
    GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0);
    return {m_Cur.caret, m_Cur.row, m_Cur.column, m_Cur.area, cell.text};
}

// Call this after the edit: it reads the cell as it is now for the state after, so calling it
// earlier would record the same text twice.
void CSecondView::PushUndo(const CFormUndoItem& before) {
    m_Undo.Push(before, CurrentUndoState());
}

// The last step of each in-cell edit. The position does not change, so MoveToCell() calls no leave
// or enter hook and keeps the text scroll.
void CSecondView::StoreCellText(const CFormEditModel& editor) {
    SetCellText(m_Cur.row, m_Cur.column, m_Cur.area, editor.Text());
    m_Cur.caret = editor.Caret();
    // Set here because MoveToCell() keeps the anchor while Shift is held. Without this line,
    // Shift+Backspace would leave characters selected after the delete.
    m_Anchor = m_Cur;
    m_bChanged = true;
    MoveToCell(m_Cur.row, m_Cur.column, m_Cur.caret, m_Cur.area, 0, 0, true);
    EnsureRowVisible();
}

// Answers false when the text was not taken, and the cell is then unchanged. With several cells
// selected nothing is typed; the view only scrolls to the current row.
bool CSecondView::TypeText(std::string_view text) {
    if (!m_bEditable || BodyRowsFitting() == 0 || !CanEditCell(m_Cur.row, m_Cur.column, m_Cur.area))
        return false;
    if (HasCellSelection()) {
        EnsureRowVisible();
        return false;
    }
    if (m_Anchor.caret != m_Cur.caret) {
        // A refused character leaves the selected text as it was, instead of deleting it.
        CFormEditModel replaced = CurrentEditor();
        // A trial on a separate editor, which does not touch the grid. Once it succeeds, the
        // delete and the insertion are done one after the other and each pushes its own undo
        // state: typing 5 over a selected "100" records "100" to "", then "" to "5".
        replaced.DeleteSelection();
        if (!replaced.Insert(text)) return false;
        DeleteInCell();
    }
    const CFormUndoItem before = CurrentUndoState();
    CFormEditModel editor = CurrentEditor();
    if (!editor.Insert(text)) return false;
    StoreCellText(editor);
    PushUndo(before);
    return true;
}

// Selected characters are removed as a whole, whichever of the two keys was pressed. When there is
// nothing to remove, such as Backspace at the start of the text, neither the cell nor the undo
// stacks change.
void CSecondView::DeleteChar(bool backspace) {
    if (!m_bEditable || !CanEditCell(m_Cur.row, m_Cur.column, m_Cur.area)) return;
    if (!HasCellSelection() && m_Anchor.caret != m_Cur.caret) {
        DeleteInCell();
        return;
    }
    const CFormUndoItem before = CurrentUndoState();
    CFormEditModel editor = CurrentEditor();
    editor.SetCaret(m_Cur.caret);
    if (!(backspace ? editor.Backspace() : editor.Delete())) return;
    StoreCellText(editor);
    PushUndo(before);
}

// ---- Keys.

bool CSecondView::CaretStep(int key, bool extend) {
    CFormEditModel editor = CurrentEditor();
    if (!extend) editor.SetCaret(m_Cur.caret);
    const bool moved = key == Qt::Key_Left ? editor.StepLeft(extend) : editor.StepRight(extend);
    if (!moved) return false;
    m_Cur.caret = editor.Caret();
    if (!extend) m_Anchor = m_Cur;
    Repaint();
    return true;
}

// `from` may already lie outside the area, such as -1 above the first row, and then gives -1 at
// once. Rows without fields are passed over, so the caret does not stop on a row of plain text.
int CSecondView::NoteRowWithFields(std::string_view area, int from, int step) const {
    const int rows = ParseFormArea(area) == FormArea::kHead ? m_Geo.headRows : m_Geo.footRows;
    for (int row = from; row >= 0 && row < rows; row += step)
        if (m_Geo.GetCellCount(row, area) > 0) return row;
    return -1;
}

// Scrolled to row 10 with 8 rows to a page, this is row 17 in a grid of 30 rows, but row 14 in a
// grid of 15.
int CSecondView::LastShownRow() const {
    return std::min(GetScrollTop() + GetRowsPerPage(false), m_Geo.bodyRows) - 1;
}

// Adds a row at the end only if the current row holds a value, so repeated Down on a blank last
// row does not pile up blank rows. MoveVertical() compares the row count to see whether it did.
void CSecondView::AppendRowIfFilled() {
    if (!CanAddRows() || !m_bEditable) return;
    bool filled = false;
    for (int c = 0; c < m_Geo.ColumnCount() && !filled; ++c) {
        KwCellText cell;
        if (!GetCellText(m_Cur.row, c, "TEXT", cell, 0)) continue;
        // A number counts only when it is not zero: "0.00" leaves the row unfilled, while
        // "1,200.50" is read without its comma and fills it. For strings any text will do, and
        // other types do not count.
        if (cell.type.find("NUMBER") != std::string::npos)
            filled = std::abs(TextToDouble(StrReplace(cell.text, ",", ""))) > 1e-7;
        else if (cell.type.find("STRING") != std::string::npos)
            filled = !cell.text.empty();
    }
    if (!filled) return;
    InsertRow(1);
    UpdateScrollSizes(false);
}

// Walks through head notes, body and foot notes as one column of rows. `row` stays -1 when there
// is nowhere to go, and the current cell is then kept.
void CSecondView::MoveVertical(bool down) {
    const FormArea area = ParseFormArea(m_Cur.area);
    int row = -1;
    std::string target = m_Cur.area;
    if (area == FormArea::kText) {
        if (!down && m_Cur.row > 0) {
            row = m_Cur.row - 1;
        } else if (!down) {
            row = NoteRowWithFields("HEAD", m_Geo.headRows - 1, -1);
            target = "HEAD";
        } else if (m_Cur.row < m_Geo.bodyRows - 1) {
            row = m_Cur.row + 1;
        } else {
            const int before = m_Geo.bodyRows;
            AppendRowIfFilled();
            if (m_Geo.bodyRows > before) {
                // The new row is entered when one was added; otherwise Down leaves the body for
                // the first foot row that has fields.
                row = m_Cur.row + 1;
            } else {
                row = NoteRowWithFields("FOOT", 0, 1);
                target = "FOOT";
            }
        }
    } else if (area == FormArea::kHead) {
        row = NoteRowWithFields("HEAD", m_Cur.row + (down ? 1 : -1), down ? 1 : -1);
        if (row < 0 && down) {
            // Enters the body at the first row on screen, not at row 0, so a scrolled grid stays
            // where it is. Coming up from the foot uses the last row on screen for the same
            // reason.
            row = GetScrollTop();
            target = "TEXT";
        }
    } else if (area == FormArea::kFoot) {
        row = NoteRowWithFields("FOOT", m_Cur.row + (down ? 1 : -1), down ? 1 : -1);
        if (row < 0 && !down) {
            row = LastShownRow();
            target = "TEXT";
        }
    }
    if (row < 0) return;
    const int cells = target == "TEXT" ? m_Geo.ColumnCount() : m_Geo.GetCellCount(row, target);
    // Rows differ in their number of cells, so the column is clamped: from body column 7 into a
    // note row of 3 fields, the caret lands in field 2.
    MoveToCell(row, std::clamp(m_Cur.column, 0, std::max(0, cells - 1)), 0, target);
}

// The arrow keys first try a step inside the text, and only at its end change the cell. Tab passes
// `keepCaret` and changes the cell at once, as do the arrows in a view that cannot be edited. It
// stops at the first and last cell of the row instead of wrapping.
void CSecondView::MoveHorizontal(bool right, bool keepCaret) {
    if (!keepCaret && m_bEditable &&
        CaretStep(right ? Qt::Key_Right : Qt::Key_Left, m_Modifiers & Qt::ShiftModifier))
        return;
    const int cells = m_Cur.area == "TEXT" ? m_Geo.ColumnCount() : m_Geo.GetCellCount(m_Cur.row, m_Cur.area);
    const int column = m_Cur.column + (right ? 1 : -1);
    if (column < 0 || column >= cells) return;
    MoveToCell(m_Cur.row, column, 0, m_Cur.area);
    if (keepCaret) SelectNoteText();
}

void CSecondView::MoveEnter() {
    const int cells = m_Cur.area == "TEXT" ? m_Geo.ColumnCount() : m_Geo.GetCellCount(m_Cur.row, m_Cur.area);
    if (m_Cur.column + 1 < cells) {
        MoveToCell(m_Cur.row, m_Cur.column + 1, 0, m_Cur.area);
    } else {
        // MoveVertical() keeps the column, so the move to column 0 has to come first. If there is
        // no row to go down to, the first cell of the same row stays current.
        MoveToCell(m_Cur.row, 0, 0, m_Cur.area);
        MoveVertical(true);
    }
    SelectNoteText();
}

// The view scrolls by a page and the current row moves by the rows of one page, so the cell keeps
// its place on screen where the grid's ends allow it. On row 3 of 8 with 10 rows to a page, Page
// Down ends on row 7.
void CSecondView::PageRows(bool down) {
    const int n = GetRowsPerPage(false);
    OnVScroll(down ? ScrollAction::kPageDown : ScrollAction::kPageUp);
    const int row = std::clamp(m_Cur.row + (down ? n : -n), 0, m_Geo.bodyRows - 1);
    MoveToCell(row, m_Cur.column, 0, "TEXT");
}

// With Ctrl it goes to the first or last body cell, from a note field too. Without Ctrl it moves
// inside the text, or, in a view that cannot be edited, to the first or last cell of the row.
void CSecondView::MoveHomeEnd(bool end, bool control) {
    if (control) {
        horizontalScrollBar()->setValue(end ? horizontalScrollBar()->maximum() : 0);
        verticalScrollBar()->setValue(end ? verticalScrollBar()->maximum() : 0);
        if (end)
            MoveToCell(m_Geo.bodyRows - 1, m_Geo.ColumnCount() - 1, 0, "TEXT");
        else
            MoveToCell(0, 0, 0, "TEXT");
        return;
    }
    if (!m_bEditable) {
        const int cells =
            m_Cur.area == "TEXT" ? m_Geo.ColumnCount() : m_Geo.GetCellCount(m_Cur.row, m_Cur.area);
        MoveToCell(m_Cur.row, end ? cells - 1 : 0, 0, m_Cur.area);
        return;
    }
    CFormEditModel editor = CurrentEditor();
    const bool extend = m_Modifiers & Qt::ShiftModifier;
    if (!extend) editor.SetCaret(m_Cur.caret);
    end ? editor.End(extend) : editor.Home(extend);
    m_Cur.caret = editor.Caret();
    if (!extend) m_Anchor = m_Cur;
    Repaint();
}

bool CSecondView::OnGridKey(int key, Qt::KeyboardModifiers modifiers) {
    if (BodyRowsFitting() == 0) return false;
    // MoveToCell(), MoveHorizontal() and MoveHomeEnd() read the held keys from here. Each way out
    // below clears it again, or a later move made by the program would still extend the selection
    // as if Shift were down.
    m_Modifiers = modifiers;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    switch (key) {
        case Qt::Key_Backspace:
            DeleteChar(true);
            break;
        case Qt::Key_Delete:
            DeleteChar(false);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Shift+Tab comes with Shift held; moving by Tab never extends the selection, or one
            // Delete after it would empty the field left behind as well.
            m_Modifiers &= ~Qt::ShiftModifier;
            // `shift` was read before the flag was cleared above, so Shift+Tab still goes left
            // whether it arrives as Tab or as Backtab.
            MoveHorizontal(key == Qt::Key_Tab && !shift, true);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            MoveEnter();
            break;
        case Qt::Key_Shift:
        case Qt::Key_Control:
            // Pressing Shift or Ctrl alone is taken but returns early, so it does not scroll the
            // view back to the current row.
            m_Modifiers = {};
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            if (m_Cur.area != "TEXT") break;
            PageRows(key == Qt::Key_PageDown);
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            MoveHomeEnd(key == Qt::Key_End, control);
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            MoveHorizontal(key == Qt::Key_Right, false);
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            MoveVertical(key == Qt::Key_Down);
            break;
        default:
            m_Modifiers = {};
            return false;
    }
    m_Modifiers = {};
    EnsureRowVisible();
    ShowCaretIfVisible(true);
    return true;
}

// ---- Hit test, header selection and line drags.

KwHit CSecondView::HitTest(int x, int y) const {
    KwHit hit;
    const FormDevice device = ScreenDevice();
    const auto inBox = [&](const KwRect& box) {
        // Left and top edges belong to the box, right and bottom edges do not, so a point on the
        // border of two touching fields hits just one of them.
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    };
    for (const char* area : {"HEAD", "FOOT"}) {
        const int rows = std::string_view(area) == "HEAD" ? m_Geo.headRows : m_Geo.footRows;
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < m_Geo.GetCellCount(row, area); ++c)
                if (inBox(GetCellRect(row, c, area, device))) return {row, c, area};
    }
    const int first = device.firstRow;
    struct Band {
        const char* area;
        int begin;
        int end;
    };
    // The body band covers only the rows on screen, starting at the first scrolled row, so hit.row
    // is a real row number and not a position on the page.
    const Band bands[] = {{"FORMHEAD", 0, m_Geo.headingRows},
                          {"TEXT", first, std::min(m_Geo.bodyRows, first + GetRowsPerPage(false))},
                          {"FORMFOOT", 0, m_Geo.underRows}};
    if (y < GetRowTop(0, device, "FORMHEAD") - 1) return hit;
    for (const Band& band : bands) {
        for (int row = band.begin; row < band.end; ++row) {
            const int top = GetRowTop(row, device, band.area);
            if (y >= GetRowTop(row + 1, device, band.area)) continue;
            hit.row = row;
            hit.name = band.area;
            const int count = m_Geo.ColumnCount();
            // Tested before the margin and the column lines, so where a row line and a column line
            // cross, the row line wins.
            if (std::abs(y - top) <= 1) {
                hit.name += "V";
                return hit;
            }
            if (x < GetColumnX(0, false, "TEXT", 0)) {
                hit.name += "L";
                return hit;
            }
            // Line c is the right edge of column c - 1, so the result starts at 1 and DragLine()
            // takes 1 off again. A line at 200 is hit from 198 to 202. Anything right of the last
            // line counts as that line, which lets it be dragged from the empty space beside the
            // table.
            for (int c = 1; c <= count; ++c) {
                if (std::abs(x - GetColumnX(c, false, "TEXT", 0)) <= 2 ||
                    (c == count && x > GetColumnX(c, false, "TEXT", 0))) {
                    hit.column = c;
                    hit.name += "H";
                    return hit;
                }
            }
            for (int c = 0; c < count; ++c)
                if (x < GetColumnX(c + 1, false, "TEXT", 0)) {
                    hit.column = c;
                    return hit;
                }
            return hit;
        }
    }
    return {};
}

// Puts the anchor at the far end and the current cell at the near end, so the caret ends up at the
// top or left. In a grid of 10 rows and 4 columns, the heading of column 2 gives an anchor at row
// 9 and a current cell at row 0; the margin of row 5 selects columns 3 back to 0.
bool CSecondView::SelectByHeader(const KwHit& hit, bool extend) {
    const int lastRow = m_Geo.bodyRows - 1;
    const int lastColumn = m_Geo.ColumnCount() - 1;
    int farRow = 0;
    int farColumn = 0;
    int nearRow = 0;
    int nearColumn = 0;
    if (hit.name == "TEXTL") {
        farRow = nearRow = hit.row;
        farColumn = lastColumn;
    } else if (hit.name == "FORMHEAD") {
        farRow = lastRow;
        farColumn = nearColumn = hit.column;
    } else if (hit.name == "FORMHEADL") {
        farRow = lastRow;
        farColumn = lastColumn;
    } else {
        return false;
    }
    // Sets the anchor. It is skipped when extending or while the mouse is captured, so the
    // selection grows from the anchor already there.
    if (!extend && m_nCapture == 0) MoveToCell(farRow, farColumn, 0, "TEXT");
    // Makes MoveToCell() keep the anchor although `collapse` is true. It has to be lowered right
    // after, or later moves would go on selecting.
    m_bMouseSelect = true;
    MoveToCell(nearRow, nearColumn, 0, "TEXT", 0, 0, true);
    m_bMouseSelect = false;
    if (hit.name != "TEXTL") verticalScrollBar()->setValue(0);
    EnsureRowVisible();
    Repaint();
    return true;
}

// "DOWN" starts a drag only on a row or column line of the body, "MOVE" just records the pointer
// for the tracker line, and the new size is worked out on "UP". Phases that arrive without a
// started drag are ignored.
void CSecondView::DragLine(int x, int y, std::string_view phase, const KwHit& hit) {
    const FormDevice device = ScreenDevice();
    const int minX = GetColumnX(0, false, "TEXT", 0);
    x = std::max(x, minX);
    y = std::clamp(y, GetRowTop(0, device, "FORMHEAD"), GetRowTop(0, device, "FOOT"));
    if (phase == "DOWN") {
        if (hit.name != "TEXTH" && hit.name != "TEXTV") return;
        m_nCapture = 2;
        m_DragHit = hit;
        m_DragStart = m_DragLast = {x, y};
        return;
    }
    if (m_nCapture != 2) return;
    m_DragLast = {x, y};
    if (phase != "UP") return;
    if (m_DragHit.name == "TEXTH") {
        const int column = std::clamp(m_DragHit.column - 1, 0, m_Geo.ColumnCount() - 1);
        const int w = std::max(1, m_Geo.GetCharWidth("TEXT", false));
        // Widths are kept in whole characters. With characters 8 wide, a column of 10 dragged 20
        // to the right gives (20 + 80) / 8 = 12. Dragging far to the left stops at 0.
        const int width = std::max(0, x - m_DragStart.x() + w * m_Geo.widths[column]) / w;
        m_Geo.widths[column] = width;
        if (static_cast<std::size_t>(column) < m_Geo.setting.Widths.size())
            m_Geo.setting.Widths[column] = width;
        if (x != m_DragStart.x()) UpdateScrollSizes(true);
        return;
    }
    if (y == m_DragStart.y()) return;
    const int before = m_Geo.GetLineSpacing(false);
    // The distance dragged changes the spacing of all rows, not just the one at the line. The
    // result is held at 3 or more, then divided by the line scale to get the stored setting: 30 at
    // a scale of 1.5 is stored as 20.
    int spacing = before + (y - m_DragStart.y());
    if (spacing <= 2) spacing = 3;
    m_Geo.setting.PageRow = static_cast<int>(spacing / m_Geo.lineScale);
    if (m_Geo.GetLineSpacing(false) < 3) m_Geo.setting.PageRow = static_cast<int>(3 / m_Geo.lineScale);
    // A spacing so large that not even one row fits would leave nothing to show, so it shrinks
    // until one does. The test for more than 2 ends the loop when no spacing is small enough.
    while (m_Geo.GetLineSpacing(false) > 2 && GetRowsPerPage(false) == 0)
        --m_Geo.setting.PageRow;
    while (m_Geo.GetLineSpacing(true) > 2 && GetRowsPerPage(true) == 0)
        --m_Geo.setting.PageRow;
    // Dividing and rounding can bring back the old spacing after a short drag, and then the scroll
    // position is left alone.
    if (m_Geo.GetLineSpacing(false) != before) {
        UpdateScrollSizes(true);
        verticalScrollBar()->setValue(0);
        UpdateScrollSizes(true);
    }
}
