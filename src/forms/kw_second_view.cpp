/*
 * Adds editing by keyboard, input method and mouse to the form view, and draws the cell being
 * edited over the painted form. Input ends in a cursor move, a text change or a grid-line drag,
 * all of which work on the current cell m_Cur, the selection anchor and the capture state. The
 * edited cell scrolls sideways on its own: m_nEditFirst counts the GBK bytes hidden at its left,
 * and caret, text and selection are measured from there. UpdateEditScroll therefore has to run
 * before the caret is placed or the cell is drawn, as Repaint does.
 */
#include "forms/kw_second_view.h"

#include "forms/kw_forth_view.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/gbk.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"
#include "res/print_ids.h"

// While this constructor runs, ResetView is this class's version even for a derived view, so a
// derived class must do its own resetting in its own constructor.
CSecondView::CSecondView(CKwDoc* doc, QWidget* parent) : CKwFormView(doc, parent) {
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setMouseTracking(true);
    RegisterEditCommands();
    ResetView();
}

CSecondView::~CSecondView() = default;

QWidget* MakeFormView(CKwDoc& document, QWidget* parent) {
    return new CForthView(&document, parent);
}

void CSecondView::ResetView() {
    m_bDeleting = false;
    CKwFormView::ResetView();
    // A form that opens on a note field has its proposed text selected, ready to be typed over.
    SelectNoteText();
}

// The two ready hooks run after the base class has finished its update, in this order.
void CSecondView::OnInitialUpdate() {
    m_bDeleting = false;
    CKwFormView::OnInitialUpdate();
    OnViewReady1();
    OnViewReady2();
}

bool CSecondView::ClipboardHasText() const {
    return platform::clipboardHasFormat(platform::kClipboardPlainText);
}

// The scroll offset comes first, since both the painted text and the caret position depend on it.
void CSecondView::Repaint() {
    UpdateEditScroll();
    viewport()->update();
    ShowCaretIfVisible(true);
}

// Each command gets its action and, where needed, a test for being enabled. The local lambdas are
// captured by copy because they are gone when the handlers run. Copy, cut and delete need anchor
// and cursor in the same area; delete needs no selection, so it stays enabled with a bare caret.
void CSecondView::RegisterEditCommands() {
    const auto editable = [this](CommandState& s) { s.Enable(IsEditable()); };
    const auto sameArea = [this] { return m_Anchor.area == m_Cur.area; };
    const auto editableText = [this](CommandState& s) { s.Enable(IsEditable() && m_Cur.area == "TEXT"); };
    Commands().On(
        res::kCmdCopy, [this] { Copy(); },
        [this, sameArea](CommandState& s) { s.Enable(HasSelection() && sameArea()); });
    Commands().On(
        res::kCmdCut, [this] { Cut(); },
        [this, sameArea](CommandState& s) { s.Enable(IsEditable() && HasSelection() && sameArea()); });
    Commands().On(
        res::kCmdPaste, [this] { Paste(); },
        [this](CommandState& s) { s.Enable(IsEditable() && ClipboardHasText()); });
    Commands().On(
        res::kCmdDelete, [this] { Delete(); },
        [this, sameArea](CommandState& s) { s.Enable(IsEditable() && sameArea()); });
    Commands().On(
        res::kCmdUndo, [this] { UndoRedo(true); },
        [this](CommandState& s) { s.Enable(IsEditable() && m_Undo.CanUndo()); });
    Commands().On(
        res::kCmdRedo, [this] { UndoRedo(false); },
        [this](CommandState& s) { s.Enable(IsEditable() && m_Undo.CanRedo()); });
    Commands().OnUpdate(res::kCmdFileNew, editable);
    Commands().On(res::kCmdCalculator, [this] { Calculator(); });
    Commands().On(res::kCmdOverlayPrint, [this] { OverlayPrint(); });
    // One command serves both ways of printing; m_bPrintDirect decides at the moment of the call
    // which one is passed on.
    Commands().On(res::kCmdPrint, [this] { Print(m_bPrintDirect ? res::kCmdPrintDirect : res::kCmdPrint); });
    Commands().On(res::kCmdSelectAll, [this] { SelectAll(); });
    Commands().On(
        res::kCmdPasteMany,
        [this] {
            std::string text;
            if (auto data = platform::clipboardData(platform::kClipboardPlainText)) PasteMany(*data);
        },
        [this, sameArea](CommandState& s) { s.Enable(IsEditable() && ClipboardHasText() && sameArea()); });
    Commands().On(
        res::kCmdPasteColumn, [this] { PasteColumn(); },
        [this](CommandState& s) { s.Enable(IsEditable() && m_Cur.area == "TEXT" && m_Geo.bodyRows > 1); });
    Commands().On(
        res::kCmdBlankRowBefore, [this] { InsertBlankRow(false); }, editableText);
    Commands().On(
        res::kCmdBlankRowAfter, [this] { InsertBlankRow(true); }, editableText);
    Commands().On(res::kCmdFind, [this] { OnFind(); });
    Commands().On(
        res::kCmdFindNext, [this] { FindNext(); },
        [this](CommandState& s) { s.Enable(!m_strFindText.empty()); });
    Commands().On(
        res::kCmdReplace, [this] { OnReplace(); }, editableText);
}

void CSecondView::UpdateContextMenuStates(QMenu& menu) {
    // By command id, not position: the higher views rebuild and extend the menu.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        CommandState state(action->data().toInt());
        // An action whose id finds no update handler keeps the state it had.
        if (OnUpdateCommand(state)) action->setEnabled(state.IsEnabled());
    }
}

void CSecondView::contextMenuEvent(QContextMenuEvent* event) {
    // Brings the menu's states up to date; this handler does not show the menu itself. Accepting
    // the event keeps it from going on to the parent widget.
    if (m_pMenu) UpdateContextMenuStates(*m_pMenu);
    event->accept();
}

// ---- Events.

QPoint CSecondView::PagePoint(const QPoint& point) const {
    // Turns a viewport point into a page point. Just x is shifted: with the bar at 120, a click at
    // x 30 becomes 150. paintEvent shifts the painter by the same amount the other way, so hits
    // and drawing agree.
    return {point.x() + horizontalScrollBar()->value(), point.y()};
}

void CSecondView::keyPressEvent(QKeyEvent* event) {
    // Grid keys go first, so a key the grid handles is never typed as text as well.
    if (OnGridKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const QString text = event->text();
    // The test for empty text is needed because all_of is true for an empty range, as with a bare
    // Shift key. Return and Tab carry control characters, which are not printable, and go to the
    // base class.
    const bool printable =
        !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
    const Qt::KeyboardModifiers command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (printable && !command) {
        TypeText(text.toStdString());
        event->accept();
        return;
    }
    CKwFormView::keyPressEvent(event);
}

void CSecondView::inputMethodEvent(QInputMethodEvent* event) {
    const std::string preedit = event->preeditString().toStdString();
    // The composition is kept apart from the cell's text and merely drawn by DrawPreedit; the text
    // changes when a commit string arrives, which takes the same way as typed keys.
    if (preedit != m_strPreedit) {
        m_strPreedit = preedit;
        viewport()->update();
    }
    if (!event->commitString().isEmpty()) TypeText(event->commitString().toStdString());
    event->accept();
}

QVariant CSecondView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return m_bEditable;
        case Qt::ImCursorRectangle: {
            // The cast is needed because CaretX is not const.
            auto* self = const_cast<CSecondView*>(this);
            const KwRect box = GetCellRect(m_Cur.row, m_Cur.column, m_Cur.area, ScreenDevice());
            const QRect rect(self->CaretX(m_Cur.caret) - horizontalScrollBar()->value(), box.top, 2,
                             std::max(1, box.bottom - box.top));
            // The rectangle is computed in viewport coordinates, but the input method asks the
            // view itself, so the corner is mapped to the view. The height is at least 1 so the
            // rectangle is never empty.
            return QRect(viewport()->mapTo(this, rect.topLeft()), rect.size());
        }
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
        default:
            return CKwFormView::inputMethodQuery(query);
    }
}

// Header clicks are tried first and select there; other clicks move the cursor if they hit body
// text or a head or foot field. m_Modifiers holds the keys of this click while those calls run and
// is cleared afterwards.
void CSecondView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || BodyRowsFitting() == 0) return;
    const QPoint p = PagePoint(event->position().toPoint());
    const KwHit hit = HitTest(p.x(), p.y());
    m_Modifiers = event->modifiers();
    if (!SelectByHeader(hit, m_Modifiers & Qt::ShiftModifier)) {
        const FormArea area = ParseFormArea(hit.name);
        // Must be worked out before MoveToCell, which changes m_Cur.
        const bool entering = hit.row != m_Cur.row || hit.column != m_Cur.column || hit.name != m_Cur.area;
        if (hit.name == "TEXT" || area == FormArea::kHead || area == FormArea::kFoot) {
            MoveToCell(hit.row, hit.column, 0, hit.name, p.x(), std::max(1, p.y()), true);
            // A click into another field or cell selects its text, so what is typed replaces it; a
            // click inside the field being edited places the caret.
            if (entering && !(m_Modifiers & Qt::ShiftModifier)) SelectCellText();
        }
    }
    m_Modifiers = {};
    // Set before DragLine, so that whatever DragLine makes of the capture state stands.
    m_nCapture = 1;
    DragLine(p.x(), p.y(), "DOWN", hit);
}

// The capture state decides: 0 is hovering and just sets the cursor shape, 2 moves a grid line,
// and otherwise the held button extends the selection.
void CSecondView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PagePoint(event->position().toPoint());
    const KwHit hit = HitTest(p.x(), p.y());
    if (m_nCapture == 0) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (hit.name == "TEXT" || hit.name == "HEAD" || hit.name == "FOOT") shape = Qt::IBeamCursor;
        if (hit.name == "TEXTH") shape = Qt::SplitHCursor;
        if (hit.name == "TEXTV" || (hit.name == "FORMFOOTV" && hit.row == 0)) shape = Qt::SplitVCursor;
        if (hit.name == "FORMHEAD") shape = Qt::PointingHandCursor;
        // Over a block of selected cells the arrow replaces the text cursor chosen above, so this
        // test has to come after it.
        KwCellBlock block;
        if (hit.name == "TEXT" && GetSelectedBlock(block) && block.Contains(hit.column, hit.row))
            shape = Qt::ArrowCursor;
        viewport()->setCursor(shape);
        return;
    }
    if (m_nCapture == 2) {
        DragLine(p.x(), p.y(), "MOVE", hit);
        return;
    }
    // Passing true treats the drag like a click with Shift, so it extends the header selection.
    if (SelectByHeader(hit, true)) return;
    if (hit.name == "TEXT" || hit.name == "HEAD" || hit.name == "FOOT")
        MoveToCell(hit.row, hit.column, 0, hit.name, p.x(), std::max(1, p.y()), true);
}

void CSecondView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = PagePoint(event->position().toPoint());
    // Uses the remembered hit and not a new hit test, so the drag ends on the same line wherever
    // the pointer is released.
    if (m_nCapture == 2) DragLine(p.x(), p.y(), "UP", m_DragHit);
    m_nCapture = 0;
}

void CSecondView::paintEvent(QPaintEvent* event) {
    CKwFormView::paintEvent(event);
    if (BodyRowsFitting() == 0) return;
    // Just body rows can be scrolled out of view; a head or foot field is drawn regardless.
    // Leaving here also skips the drag tracker.
    if (m_Cur.area == "TEXT" && !m_Geo.IsRowShown(m_Cur.row, ScreenDevice())) return;
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), 0);
    CPainterFormDC dc(painter, viewport(), false, GetScrollTop(), 1);
    DrawEditCell(dc);
    DrawPreedit(dc);
    if (m_nCapture == 2) {
        // The tracker of a grid-line drag.
        const FormDevice device = ScreenDevice();
        const QPen pen(Qt::gray, 1, Qt::DotLine);
        painter.setPen(pen);
        // A column line is tracked as a vertical line from the form head to the foot, any other as
        // a horizontal line across all columns.
        if (m_DragHit.name == "TEXTH")
            painter.drawLine(m_DragLast.x(), GetRowTop(0, device, "FORMHEAD"), m_DragLast.x(),
                             GetRowTop(0, device, "FOOT"));
        else
            painter.drawLine(GetColumnX(0, false, "TEXT", 0), m_DragLast.y(),
                             GetColumnX(m_Geo.ColumnCount(), false, "TEXT", 0), m_DragLast.y());
    }
}

// Text starts half a character in from the cell's left edge: with the edge at 100 and characters 8
// wide, at 104.
int CSecondView::EditTextStart(int row, int column, std::string_view area) const {
    return GetCellRect(row, column, area, ScreenDevice()).left + m_Geo.GetCharWidth(area, false) / 2;
}

// Gives a page coordinate, so callers take off the horizontal scroll. gbkMid counts from 1, hence
// the + 1: with 2 bytes hidden and the caret at 6, the text starts at byte 3 and the 4 bytes
// before the caret are measured. A caret left of the hidden part counts as 0.
int CSecondView::CaretX(int caret) {
    KwCellText cell;
    GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0);
    const std::string shown = platform::gbkMid(cell.text, m_nEditFirst + 1);
    const std::string before = platform::gbkLeft(shown, std::max(0, caret - m_nEditFirst));
    return EditTextStart(m_Cur.row, m_Cur.column, m_Cur.area) + m_Geo.GetTextWidth(before, m_Cur.area, false);
}

void CSecondView::UpdateEditScroll() {
    KwCellText cell;
    GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0);
    const int width = m_Geo.GetCellWidth(m_Cur.column, false, m_Cur.area, m_Cur.row);
    // Leading characters go, whole, until the text before the caret fits into the cell.
    const int caret = CFormEditModel::SnapCaret(cell.text, m_Cur.caret);
    const std::string before = platform::gbkLeft(cell.text, caret);
    // Starting from the smaller value lets the text scroll back when the caret moves left of the
    // visible part.
    int first = std::min(m_nEditFirst, caret);
    // Steps by whole characters, so a two-byte character is never split, and stops at the caret at
    // the latest. With room for 6 ASCII characters and the caret at 9, first goes from 0 to 3;
    // with the caret then at 1 it becomes 1.
    while (first < caret &&
           m_Geo.GetTextWidth(platform::gbkMid(before, first + 1), m_Cur.area, false) > width)
        first = CFormEditModel::NextBoundary(cell.text, first);
    m_nEditFirst = first;
}

void CSecondView::PlaceCaret() {
    // In the gap before the character at the caret, not over its first pixels: at the start of a
    // field the first character would otherwise read as a bar ("0001" as "|001").
    SetCaretPos(CaretX(m_Cur.caret) - kCaretWidth - horizontalScrollBar()->value(),
                GetAreaRowY(m_Cur.row, ScreenDevice(), m_Cur.area));
}

void CSecondView::DrawEditCell(CFormDC& dc) {
    KwCellText cell;
    if (!GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0)) return;
    const std::string_view area = m_Cur.area;
    const int width = m_Geo.GetCellWidth(m_Cur.column, false, area, m_Cur.row);
    const auto textWidth = [&](std::string_view text) { return m_Geo.GetTextWidth(text, area, false); };
    const int caret = CFormEditModel::SnapCaret(cell.text, m_Cur.caret);
    // Limited to the caret again, as the caret may have moved since the offset was last worked
    // out.
    const int first = std::min(m_nEditFirst, caret);
    std::string shown = platform::gbkMid(cell.text, first + 1);
    // Cuts whole characters from the right until the text fits, but stops at the caret, so the
    // text before it stays whole. With first 2 and caret 6, at least 4 bytes remain.
    while (!shown.empty() && textWidth(shown) > width && platform::gbkLength(shown) > caret - first)
        shown = platform::gbkLeft(shown, CFormEditModel::PreviousBoundary(shown, platform::gbkLength(shown)));

    KwRect box = GetCellRect(m_Cur.row, m_Cur.column, area, dc.Device());
    const int start = EditTextStart(m_Cur.row, m_Cur.column, area);
    // Wipes what the base view painted in this cell, one pixel inside the border, before the
    // scrolled text is drawn.
    dc.Erase({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
    dc.Text(start, GetAreaRowY(m_Cur.row, dc.Device(), area), shown, m_Geo.GetAreaLogFont(area, false),
            GetCellColor(m_Cur.row, m_Cur.column, area), &box, false);
    dc.Frame(box, m_Geo.setting.OutBox);
    // The selected characters of the cell.
    if (HasCellSelection() || m_Anchor.caret == m_Cur.caret) return;
    // The ends are ordered, as the anchor may lie on either side of the caret, and limited to the
    // visible start. Anchor 1, caret 5 and first 2 give 2 and 5, so the first 3 bytes shown are
    // inverted.
    const int a = std::max(first, std::min(m_Anchor.caret, m_Cur.caret));
    const int b = std::max(first, std::max(m_Anchor.caret, m_Cur.caret));
    const int x1 = start + textWidth(platform::gbkLeft(shown, a - first));
    const int x2 = start + textWidth(platform::gbkLeft(shown, b - first));
    if (x2 > x1) dc.Invert({x1, box.top + 1, std::min(x2, box.right), box.bottom - 1});
}

// Draws the composition over the text at the caret without moving what follows. The erased box is
// tall enough for the underline: with y 40 and height 16 the line lies at 57 and the box ends at
// 58.
void CSecondView::DrawPreedit(CFormDC& dc) {
    if (m_strPreedit.empty() || !m_bEditable) return;
    const std::string_view area = m_Cur.area;
    const int x = CaretX(m_Cur.caret);
    const int y = GetAreaRowY(m_Cur.row, dc.Device(), area);
    const int width = m_Geo.GetTextWidth(m_strPreedit, area, false);
    const int height = m_Geo.GetAreaHeight(area, false);
    const KwRect box{x, y, x + width + 1, y + height + 2};
    dc.Erase(box);
    dc.Text(x, y, m_strPreedit, m_Geo.GetAreaLogFont(area, false),
            GetCellColor(m_Cur.row, m_Cur.column, area), nullptr, false);
    dc.Line(x, y + height + 1, x + width, y + height + 1, GetCellColor(m_Cur.row, m_Cur.column, area), 1);
}
