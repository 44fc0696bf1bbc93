// Mouse and keys of the report view: clicks and drags select cells, rows, columns or the whole
// sheet; keys move the current cell or the caret; typed characters go into the current cell's layer,
// one undo step for a run of typing in one cell.
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gbk.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"

namespace {

// Kind stored in the undo entry that OnChar opens. OnChar looks for it on the newest entry to
// decide whether the next character joins that run or starts a new step.
constexpr int kTypingUndo = 1;
// The timer runs from press to release. Each tick repeats DragSelect with the last mouse position,
// so a pointer held still past the edge moves the selection about ten rows or columns a second.
constexpr int kTimerMilliseconds = 100;

bool Has(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifier modifier) {
    return (modifiers & modifier) != 0;
}

}  // namespace

// Takes a point in viewport coordinates and hands back the cell under it. In the headings -1
// stands for a whole axis: (3, -1) is all of column 3, (-1, 3) all of row 3, and (-1, -1) is the
// corner, the whole sheet.
int CKwbbView::HitTest(const QPoint& point, int& column, int& row) const {
    const CKwbbGeometry geometry = Geometry();
    const CKwbbData& sheet = m_doc.m_dataMain;
    column = row = -1;
    if (IsEmptySheet()) return kHitNothing;
    // Headings stay fixed in the viewport while cells scroll, so the headings are tested with the
    // raw point and the cells with the shifted one.
    const QPoint at = point + ScrollPosition();
    const bool inColumnHeads = point.y() < geometry.HeaderHeight();
    const bool inRowHeads = point.x() < geometry.HeaderWidth();
    if (inColumnHeads || inRowHeads) {
        column = inRowHeads ? -1 : geometry.ColumnAt(at.x());
        row = inColumnHeads ? -1 : geometry.RowAt(at.y());
        // Only the upper bounds are tested, because -1 is a meaningful answer in the headings.
        if (column >= sheet.nColNum || row >= sheet.nRowNum) return kHitNothing;
        return kHitHeading;
    }
    column = geometry.ColumnAt(at.x());
    row = geometry.RowAt(at.y());
    if (column < 0 || row < 0 || column >= sheet.nColNum || row >= sheet.nRowNum) return kHitNothing;
    return column == sheet.ptCur.x && row == sheet.ptCur.y ? kHitCurrentCell : kHitCell;
}

// Decides what the whole gesture will be. The kind and cell found here stay in m_nHitKind and
// m_ptHitCell, and moves, timer ticks and painting go by them until the button is released.
void CKwbbView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || IsEmptySheet()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus();
    // A click ends the run of typing even when it lands in the same cell, where the cell and layer
    // test in OnChar would notice no break.
    m_doc.CloseTypingUndo();
    int column = -1;
    int row = -1;
    const QPoint point = event->position().toPoint();
    // Borders are tried before cells and headings, so a point that would count as both starts a
    // border drag and leaves the selection alone.
    m_nHitKind = HitTestBorder(point, column, row);
    if (m_nHitKind == kHitNothing) m_nHitKind = HitTest(point, column, row);
    if (m_nHitKind == kHitNothing) return;
    // A negative x or y is kept on purpose: DragSelect reads it as a drag from the row or column
    // heads, and paintEvent as the direction of the dragged border.
    m_ptHitCell = {column, row};
    if (m_nHitKind == kHitBorder || m_nHitKind == kHitHiddenBorder) {
        // The first argument is the phase of the drag: 0 on press, 1 on each move, 2 on release.
        DragBorder(0, point);
    } else {
        ClickSelect(m_nHitKind, column, row, event->modifiers(), point);
    }
    // Set only after the click has been handled. While it is set, DragSelect accepts moves and
    // CollapseSelection leaves the selection to the mouse.
    m_bCapture = true;
    m_timer.start(kTimerMilliseconds, this);
}

void CKwbbView::mouseMoveEvent(QMouseEvent* event) {
    // Remembered for timerEvent, which has no position of its own and must go on while the pointer
    // stands still and sends no moves.
    m_ptMouse = event->position().toPoint();
    if (m_bCapture) {
        if (m_nHitKind == kHitBorder || m_nHitKind == kHitHiddenBorder) {
            DragBorder(1, m_ptMouse);
        } else if (m_nHitKind != kHitNothing) {
            DragSelect(m_ptMouse);
        }
        return;
    }
    int column = -1;
    int row = -1;
    int kind = HitTestBorder(m_ptMouse, column, row);
    if (kind != kHitNothing) {
        // A negative column means a border between rows, which is dragged up and down.
        viewport()->setCursor(column < 0 ? Qt::SplitVCursor : Qt::SplitHCursor);
        return;
    }
    kind = HitTest(m_ptMouse, column, row);
    viewport()->setCursor(kind == kHitCurrentCell ? Qt::IBeamCursor
                          : kind == kHitNothing   ? Qt::ArrowCursor
                                                  : Qt::CrossCursor);
}

void CKwbbView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The closing phase has to run before the capture flag and the hit kind are reset below.
    if (m_bCapture && (m_nHitKind == kHitBorder || m_nHitKind == kHitHiddenBorder))
        DragBorder(2, event->position().toPoint());
    // DragSelect does not call SelectionChanged while the area grows, so the finished text or area
    // selection is reported here, once for the gesture.
    if (m_bCapture && m_doc.m_dataMain.nSelMode > 0) SelectionChanged();
    m_timer.stop();
    m_bCapture = false;
    m_nHitKind = kHitNothing;
}

void CKwbbView::timerEvent(QTimerEvent* event) {
    // While the button is held outside the cells the selection keeps growing.
    if (event->timerId() == m_timer.timerId() && m_bCapture && m_nHitKind != kHitBorder &&
        m_nHitKind != kHitHiddenBorder)
        DragSelect(m_ptMouse);
}

// Sets the selection fields for a press. nSelMode is 0 for no selection, 1 for text inside the
// current cell and 2 for an area. ptSelFrom is the anchor of an area and ptSelTo its moving end;
// nTextSelFrom and nTextSelTo do the same for text.
void CKwbbView::ClickSelect(int kind, int column, int row, Qt::KeyboardModifiers modifiers,
                            const QPoint& point) {
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool shift = Has(modifiers, Qt::ShiftModifier);
    const bool control = Has(modifiers, Qt::ControlModifier);
    // Called while the sheet still holds the former selection; the assignments below overwrite it.
    m_doc.OnAreaClick(column, row, shift, control);
    if (kind == kHitHeading) {
        sheet.nSelMode = 2;
        // A plain click on the head of column 2 in a sheet of 10 rows arrives as (2, -1) and
        // selects from (2, 0) to (2, 9), with (2, 0) as the current cell.
        if (!shift && !control) {
            sheet.ptSelFrom.x = column < 0 ? 0 : column;
            sheet.ptSelTo.x = column < 0 ? sheet.nColNum - 1 : column;
            sheet.ptSelFrom.y = row < 0 ? 0 : row;
            sheet.ptSelTo.y = row < 0 ? sheet.nRowNum - 1 : row;
            sheet.ptCur = {sheet.ptSelFrom.x, sheet.ptSelFrom.y};
        } else {
            // With Shift or Ctrl the anchor and the current cell stay and only the end moves along
            // the clicked axis: with the anchor in column 1, a click on head 4 selects columns 1
            // to 4. The other axis is stretched over the whole sheet.
            if (column < 0) {
                sheet.ptSelFrom.x = 0;
                sheet.ptSelTo.x = sheet.nColNum - 1;
            } else {
                sheet.ptSelTo.x = column;
            }
            if (row < 0) {
                sheet.ptSelFrom.y = 0;
                sheet.ptSelTo.y = sheet.nRowNum - 1;
            } else {
                sheet.ptSelTo.y = row;
            }
        }
        sheet.nCaret = 0;
        m_doc.ClampSelection();
        SelectionChanged();
        RedrawAllPanes();
        return;
    }
    if (!shift && !control) {
        sheet.ptSelFrom = sheet.ptSelTo = {column, row};
        m_doc.ClampSelection();
        // Read before the mode is reset. A click that merely ends an area selection does not place
        // the caret by the mouse.
        const bool hadArea = sheet.nSelMode == 2;
        sheet.nSelMode = 0;
        // CaretIndexAt gets only an x coordinate, so the clicked cell must already be the current
        // one when it is called.
        sheet.ptCur = {column, row};
        if (!hadArea) sheet.nCaret = CaretIndexAt(point.x());
        // Both ends on the caret make an empty text selection. Its start is the anchor from which
        // DragSelect moves nTextSelTo.
        sheet.nTextSelFrom = sheet.nTextSelTo = sheet.nCaret;
        MoveCurrentCell(column, row);
        return;
    }
    if (kind == kHitCurrentCell && sheet.nSelMode != 2) {
        // Shift or Ctrl inside the current cell selects text.
        sheet.nSelMode = 1;
        sheet.nCaret = CaretIndexAt(point.x());
        // nTextSelFrom is left alone, so the text between the earlier caret and the click becomes
        // selected.
        sheet.nTextSelTo = sheet.nCaret;
        RedrawAllPanes();
        return;
    }
    // Shift or Ctrl on another cell spans the area from the existing anchor; the current cell does
    // not move.
    sheet.nSelMode = 2;
    sheet.ptSelTo = {column, row};
    m_doc.ClampSelection();
    RedrawAllPanes();
}

// Moves the free end of the selection to the cell under the mouse and scrolls after it. It is
// called from mouse moves and from the timer, so it must cope with the same point again and again.
void CKwbbView::DragSelect(const QPoint& point) {
    CKwbbData& sheet = m_doc.m_dataMain;
    if (!m_bCapture || IsEmptySheet()) return;
    const CKwbbGeometry geometry = Geometry();
    const QPoint at = point + ScrollPosition();
    // This first clamp still admits one step outside the sheet at either end. The edge tests below
    // may replace the value, and the second clamp then brings it onto a real cell.
    int column = std::clamp(geometry.ColumnAt(at.x()), -1, sheet.nColNum);
    int row = std::clamp(geometry.RowAt(at.y()), -1, sheet.nRowNum);
    const bool fromRowHeads = m_nHitKind == kHitHeading && m_ptHitCell.x() < 0;
    const bool fromColumnHeads = m_nHitKind == kHitHeading && m_ptHitCell.y() < 0;
    // Outside the shown cells the end moves one step and the pane follows it.
    if (point.y() >= viewport()->height()) row = std::min(sheet.ptSelTo.y + 1, sheet.nRowNum - 1);
    // A drag begun in the column heads normally runs inside the header band, so being there does
    // not count as leaving the cells. For other drags, an end at row 7 goes to row 6, and stops at
    // 0.
    if (point.y() < geometry.HeaderHeight() && !fromColumnHeads) row = std::max(sheet.ptSelTo.y - 1, 0);
    if (point.x() >= viewport()->width()) column = std::min(sheet.ptSelTo.x + 1, sheet.nColNum - 1);
    if (point.x() < geometry.HeaderWidth() && !fromRowHeads) column = std::max(sheet.ptSelTo.x - 1, 0);
    column = std::clamp(column, 0, sheet.nColNum - 1);
    row = std::clamp(row, 0, sheet.nRowNum - 1);
    // Text is selected only while the drag that began in the current cell stays there. Once it has
    // become an area, coming back to the cell keeps it an area.
    if (m_nHitKind == kHitCurrentCell && column == sheet.ptCur.x && row == sheet.ptCur.y &&
        sheet.nSelMode != 2) {
        // A drag inside the current cell selects text.
        sheet.nCaret = CaretIndexAt(point.x());
        sheet.nTextSelTo = sheet.nCaret;
        // Back at the anchor the range is empty, and the mode returns to 0 so that no empty text
        // selection is left.
        sheet.nSelMode = sheet.nTextSelFrom == sheet.nTextSelTo ? 0 : 1;
        RedrawAllPanes();
        return;
    }
    // A drag from the row heads always reaches the last column and one from the column heads the
    // last row. From the corner both hold, so the whole sheet stays selected.
    CBbPair end{fromRowHeads ? sheet.nColNum - 1 : column, fromColumnHeads ? sheet.nRowNum - 1 : row};
    // Timer ticks and small moves within one cell end here without a redraw or a scroll.
    if (sheet.nSelMode == 2 && end == sheet.ptSelTo) return;
    sheet.nSelMode = 2;
    sheet.ptSelTo = end;
    m_doc.ClampSelection();
    // An end above or left of the first shown cell becomes the first shown one at once; towards
    // the bottom and right the pane moves by one row or column per call.
    if (row < m_nFirstRow) ScrollToRow(row);
    if (column < m_nFirstCol) ScrollToColumn(column);
    const int height = viewport()->height() - geometry.HeaderHeight();
    const int width = viewport()->width() - geometry.HeaderWidth();
    // Scrolls when the lower edge of the end row passes the pane: with 200 pixels for cells, a row
    // ending 215 below the top of the first row moves the pane by one. The second test keeps a row
    // taller than the pane from being scrolled away.
    if (geometry.RowY(row + 1) - geometry.RowY(m_nFirstRow) > height && row > m_nFirstRow)
        ScrollToRow(m_nFirstRow + 1);
    if (geometry.ColumnX(column + 1) - geometry.ColumnX(m_nFirstCol) > width && column > m_nFirstCol)
        ScrollToColumn(m_nFirstCol + 1);
    RedrawAllPanes();
}

// Finds the nearest row with a height of at least 1, not counting the start itself, or -1 if none
// is left. With rows 3 and 4 hidden, going down from 2 gives 5. The step is 1 or -1.
int CKwbbView::NextShownRow(int from, int step) const {
    const CKwbbGeometry geometry = Geometry();
    for (int row = from + step; row >= 0 && row < m_doc.m_dataMain.nRowNum; row += step)
        if (geometry.RowHeight(row) >= 1) return row;
    return -1;
}

// The same search over column widths; -1 again tells the caller to stay where it is.
int CKwbbView::NextShownColumn(int from, int step) const {
    const CKwbbGeometry geometry = Geometry();
    for (int column = from + step; column >= 0 && column < m_doc.m_dataMain.nColNum; column += step)
        if (geometry.ColumnWidth(column) >= 1) return column;
    return -1;
}

// Commands are tried before text, because keys such as Return and Backspace also carry a control
// character in text(). What is neither a command nor plain typing goes on to the base class.
void CKwbbView::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !Has(event->modifiers(), Qt::ControlModifier)) {
        OnChar(text);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CKwbbView::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text enters the cell; the text still being composed is not used. A commit of
    // several characters goes in as one piece.
    if (!event->commitString().isEmpty()) OnChar(event->commitString());
    event->accept();
}

// Returns true when the key was used up. For most movement keys the selection is collapsed first
// and the move made afterwards; Tab and Backtab do it the other way round.
bool CKwbbView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (IsEmptySheet()) return false;
    switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // No collapse beforehand: DeleteChar needs the selection to know what to remove.
            DeleteChar(key == Qt::Key_Backspace);
            break;
        case Qt::Key_Tab:
            MoveHorizontal(Qt::Key_Tab, modifiers);
            CollapseSelection(key, modifiers);
            break;
        case Qt::Key_Backtab:
            // Qt reports Shift+Tab as Backtab. The Shift is taken out, since with it the Left move
            // would extend the selection.
            MoveHorizontal(Qt::Key_Left, modifiers & ~Qt::ShiftModifier);
            CollapseSelection(key, modifiers & ~Qt::ShiftModifier);
            break;
        case Qt::Key_Escape:
            CollapseSelection(key, modifiers);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Without Shift this drops the selection. With Shift and nothing selected it puts the
            // anchor on the current cell, and with Shift and a selection it keeps the anchor, so
            // that the move below shifts only the far end.
            CollapseSelection(key, modifiers);
            MoveVertical(key, modifiers);
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            CollapseSelection(key, modifiers);
            Page(key == Qt::Key_PageDown, modifiers);
            break;
        case Qt::Key_Home:
        case Qt::Key_End:
            CollapseSelection(key, modifiers);
            HomeEnd(key == Qt::Key_Home, modifiers);
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            CollapseSelection(key, modifiers);
            MoveHorizontal(key, modifiers);
            break;
        default:
            // Returns before the typing run is closed: ordinary letters pass through here on their
            // way to OnChar and must still join the open undo step.
            return false;
    }
    m_doc.CloseTypingUndo();
    return true;
}

void CKwbbView::CollapseSelection(int key, Qt::KeyboardModifiers modifiers) {
    CKwbbData& sheet = m_doc.m_dataMain;
    // During a drag the selection belongs to the mouse, and a key must not reset its anchor.
    if (m_bCapture) return;
    m_doc.OnAreaClick(sheet.ptCur.x, sheet.ptCur.y, Has(modifiers, Qt::ShiftModifier),
                      Has(modifiers, Qt::ControlModifier));
    // With Shift held an existing selection stays as it is. If there is none, both anchors are set
    // to the current cell and caret, ready for an extension.
    if (!Has(modifiers, Qt::ShiftModifier) || sheet.nSelMode == 0) {
        const bool hadSelection = sheet.nSelMode != 0;
        sheet.nTextSelFrom = sheet.nTextSelTo = sheet.nCaret;
        sheet.ptSelFrom = sheet.ptSelTo = sheet.ptCur;
        sheet.nSelMode = 0;
        if (hadSelection) RedrawAllPanes();
    }
    (void)key;
}

void CKwbbView::MoveVertical(int key, Qt::KeyboardModifiers modifiers) {
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool extend = Has(modifiers, Qt::ShiftModifier);
    const bool control = Has(modifiers, Qt::ControlModifier);
    // An extension goes on from the moving end of the area, a plain move from the current cell.
    const CBbPair start = extend ? sheet.ptSelTo : sheet.ptCur;
    const int step = key == Qt::Key_Up ? -1 : 1;
    int target = NextShownRow(start.y, step);
    if (control) {
        // Ctrl walks on until no shown row is left, so the target is the last row that can be
        // seen, not a hidden one at the edge.
        for (int next = target; next >= 0; next = NextShownRow(next, step))
            target = next;
    }
    // At the edge of the sheet nothing changes, neither cell nor caret.
    if (target < 0 || target == start.y) return;
    if (extend) {
        sheet.nSelMode = 2;
        sheet.ptSelTo.y = target;
        RedrawAllPanes();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) sheet.nCaret = 0;
    MoveCurrentCell(start.x, target);
    EnsureCellVisible();
}

// Moves the caret by one character, or, when it cannot move inside the text, goes to the next
// shown column. Tab, Ctrl, an area selection and a read-only document go straight to the columns.
void CKwbbView::MoveHorizontal(int key, Qt::KeyboardModifiers modifiers) {
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool extend = Has(modifiers, Qt::ShiftModifier) && key != Qt::Key_Tab;
    const bool control = Has(modifiers, Qt::ControlModifier);
    // Left and Right move the caret inside the cell first.
    if (key != Qt::Key_Tab && !m_doc.m_bReadOnly && !control && sheet.nSelMode != 2) {
        const std::string plain = CKwbbDoc::StripFontCodes(CurrentText());
        const int length = CKwbbDoc::PrintableLength(CurrentText());
        int caret = sheet.nCaret;
        if (key == Qt::Key_Right && caret < length) {
            // Step over the whole character: one, two or (GB18030) four bytes.
            const std::size_t raw = CKwbbDoc::MapPrintable(plain, caret);
            int step = 1;
            if (raw < plain.size()) {
                char32_t code = 0;
                platform::decodeUtf8(plain, raw, code);
                step = platform::gbkCharBytes(code);
            }
            caret += step;
        } else if (key == Qt::Key_Left && caret > 0) {
            int taken = 0;
            // One back from the caret may fall inside a wide character, so the position returned
            // in taken is used: from 3 in "A中B" the caret goes to 1, not 2.
            CKwbbDoc::MapPrintable(plain, caret - 1, &taken);
            caret = taken;
        }
        // An unchanged caret means it stood at the end of the text in the direction of the key;
        // the code below then goes to the neighbouring cell.
        if (caret != sheet.nCaret) {
            sheet.nCaret = std::min(caret, length);
            if (extend) {
                sheet.nSelMode = 1;
                sheet.nTextSelTo = sheet.nCaret;
            }
            RedrawAllPanes();
            return;
        }
    }
    const CBbPair start = extend ? sheet.ptSelTo : sheet.ptCur;
    const int step = key == Qt::Key_Left ? -1 : 1;
    int target = NextShownColumn(start.x, step);
    if (control) {
        for (int next = target; next >= 0; next = NextShownColumn(next, step))
            target = next;
    }
    if (target < 0 || target == start.x) return;
    if (extend) {
        sheet.nSelMode = 2;
        sheet.ptSelTo.x = target;
        RedrawAllPanes();
        return;
    }
    // Arriving from the right the caret stands at the end of the text, from the left at its start.
    sheet.nCaret = 0;
    MoveCurrentCell(target, start.y);
    // Must come after MoveCurrentCell, because CurrentText then gives the text of the cell just
    // entered.
    if (key == Qt::Key_Left) sheet.nCaret = CKwbbDoc::PrintableLength(CurrentText());
    sheet.nTextSelFrom = sheet.nTextSelTo = sheet.nCaret;
    EnsureCellVisible();
}

void CKwbbView::HomeEnd(bool home, Qt::KeyboardModifiers modifiers) {
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool control = Has(modifiers, Qt::ControlModifier);
    if (m_doc.m_bReadOnly || control || sheet.nSelMode == 2) {
        // Ctrl+Home goes to the first shown row and then the first shown column, Ctrl+End to the
        // last ones. Without Ctrl, a read-only sheet or an area selection moves only along the
        // row. The Ctrl passed on makes MoveHorizontal skip the caret and run to the edge.
        if (control) MoveVertical(home ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        MoveHorizontal(home ? Qt::Key_Left : Qt::Key_Right, Qt::ControlModifier);
        return;
    }
    sheet.nCaret = home ? 0 : CKwbbDoc::PrintableLength(CurrentText());
    if (home) sheet.nEditFirst = 0;
    // CollapseSelection has left the text anchor at the old caret, so the range runs from there to
    // the start or end of the text.
    if (Has(modifiers, Qt::ShiftModifier)) {
        sheet.nSelMode = 1;
        sheet.nTextSelTo = sheet.nCaret;
    }
    RedrawAllPanes();
}

void CKwbbView::DeleteChar(bool before) {
    CKwbbData& sheet = m_doc.m_dataMain;
    if (m_doc.m_bReadOnly) return;
    // A selection is removed by itself; returning here keeps one more character from going with
    // it.
    if (sheet.nSelMode != 0) {
        ClearSelection();
        return;
    }
    const std::size_t index = sheet.CellIndex(sheet.ptCur.x, sheet.ptCur.y);
    if (index >= sheet.aCells.size()) return;
    // The whole cell string is kept, not just the edited layer, because that is what the undo
    // entry stores.
    const std::string before_ = sheet.aCells[index];
    const int caret = sheet.nCaret;
    std::string text = CurrentText();
    int position = sheet.nCaret;
    // The position goes in as the caret and is read back as the new caret, which is why the old
    // value was saved in caret.
    CKwbbDoc::DeleteCodedChars(text, position, before ? -1 : 1);
    m_doc.SetLayerText(sheet.ptCur.x, sheet.ptCur.y, text, m_doc.m_nEditMode);
    // Backspace at the start of the text or Delete at its end changes nothing and leaves no undo
    // step.
    if (sheet.aCells[index] != before_) {
        CBbUndoEntry entry;
        entry.m_strText = before_;
        entry.m_nCaret = caret;
        entry.m_nCol = sheet.ptCur.x;
        entry.m_nRow = sheet.ptCur.y;
        m_doc.PushUndo(entry, false, true, true);
    }
    sheet.nCaret = position;
    sheet.nTextSelFrom = sheet.nTextSelTo = position;
    RedrawAllPanes();
}

void CKwbbView::OnChar(const QString& typed) {
    CKwbbData& sheet = m_doc.m_dataMain;
    if (m_doc.m_bReadOnly || IsEmptySheet()) return;
    // Control characters are refused; a run of printable text goes in as it came.
    QString accepted;
    for (const QChar c : typed)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) accepted += c;
    if (accepted.isEmpty()) return;
    // Typed text replaces selected text: in this mode DeleteChar clears the selection and removes
    // no further character.
    if (sheet.nSelMode == 1) DeleteChar(true);
    // Read before CollapseSelection resets the mode. Typing over an area only drops the area; the
    // characters are not entered.
    const bool area = sheet.nSelMode == 2;
    CollapseSelection(0, Qt::NoModifier);
    if (area) return;
    const std::size_t index = sheet.CellIndex(sheet.ptCur.x, sheet.ptCur.y);
    if (index >= sheet.aCells.size()) return;
    // The run goes on only if the newest undo entry is a typing entry for this very cell and
    // layer; otherwise a new one is opened.
    const bool typing = !m_doc.m_arrUndo.empty() && m_doc.m_arrUndo.back().m_nKind == kTypingUndo &&
                        m_doc.m_arrUndo.back().m_nCol == sheet.ptCur.x &&
                        m_doc.m_arrUndo.back().m_nRow == sheet.ptCur.y &&
                        m_doc.m_arrUndo.back().m_nLayer == m_doc.m_nEditMode;
    if (!typing) {
        CBbUndoEntry entry;
        entry.m_nKind = kTypingUndo;
        // Taken before the insertion. Typing c, d and e after "ab" leaves one entry holding "ab",
        // so a single undo takes back all three.
        entry.m_strText = sheet.aCells[index];
        m_doc.PushUndo(entry, true, true, true);
    }
    std::string text = CurrentText();
    int position = sheet.nCaret;
    CKwbbDoc::InsertCodedText(text, accepted.toStdString(), position);
    m_doc.SetLayerText(sheet.ptCur.x, sheet.ptCur.y, text, m_doc.m_nEditMode);
    sheet.nCaret = position;
    sheet.nTextSelFrom = sheet.nTextSelTo = position;
    RedrawAllPanes();
}

// Moves the current cell, or with Shift the end of the area, by about a page, and then scrolls the
// pane by a page counted separately from its own first row.
void CKwbbView::Page(bool down, Qt::KeyboardModifiers modifiers) {
    CKwbbData& sheet = m_doc.m_dataMain;
    const bool extend = Has(modifiers, Qt::ShiftModifier);
    const CBbPair start = extend ? sheet.ptSelTo : sheet.ptCur;
    const CKwbbGeometry geometry = Geometry();
    const int height = viewport()->height() - geometry.HeaderHeight();
    int target = start.y;
    if (down) {
        if (start.y >= sheet.nRowNum - 1) return;
        const int limit = geometry.RowY(start.y) + height;
        target = sheet.nRowNum - 1;
        // Picks the first row whose lower edge reaches one page below the top of the start row.
        // With rows of 20 and a page of 200, row 5 leads to row 14. If the rest is shorter than a
        // page, the last row stays the target.
        for (int row = start.y + 1; row < sheet.nRowNum; ++row)
            if (geometry.RowY(row + 1) >= limit) {
                target = row;
                break;
            }
    } else {
        if (start.y <= 0) return;
        const int limit = geometry.RowY(start.y) - height;
        target = 0;
        // Going up, it stops at the last row before the one above would start more than a page
        // away: with rows of 20 and a page of 200, row 20 leads to row 10. Without such a row the
        // target is 0.
        for (int row = start.y - 1; row > 0; --row)
            if (geometry.RowY(row - 1) < limit) {
                target = row;
                break;
            }
    }
    if (target == start.y) return;
    if (extend) {
        sheet.nSelMode = 2;
        sheet.ptSelTo.y = target;
    } else {
        MoveCurrentCell(start.x, target);
    }
    // The pane moves by one page of whole rows, at least one.
    int first = m_nFirstRow;
    const int step = down ? 1 : -1;
    // Adds up the heights of the rows passed over and stops before they exceed the page: rows of
    // 20 in a page of 200 move the pane by ten. The test against m_nFirstRow still lets a single
    // row taller than the page go by.
    for (int moved = 0; first + step >= 0 && first + step < sheet.nRowNum;) {
        moved += geometry.RowHeight(down ? first : first - 1);
        if (moved > height && first != m_nFirstRow) break;
        first += step;
    }
    ScrollToRow(first);
    RedrawAllPanes();
}
