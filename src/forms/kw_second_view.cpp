#include "forms/kw_second_view.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/gbk.h"
#include "res/command_ids.h"
#include "res/forms_ids.h"
#include "res/menu_ids.h"

CSecondView::CSecondView(CKwDoc* doc, QWidget* parent) : CKwFormView(doc, parent) {
    setAttribute(Qt::WA_InputMethodEnabled, true);
    viewport()->setMouseTracking(true);
    RegisterEditCommands();
    ResetView();
}

CSecondView::~CSecondView() = default;

QWidget* MakeFormView(CKwDoc& document, QWidget* parent) {
    return new CSecondView(&document, parent);
}

void CSecondView::ResetView() {
    m_bDeleting = false;
    CKwFormView::ResetView();
}

void CSecondView::OnInitialUpdate() {
    m_bDeleting = false;
    CKwFormView::OnInitialUpdate();
    OnViewReady1();
    OnViewReady2();
}

bool CSecondView::ClipboardHasText() const {
    return platform::clipboardHasFormat(platform::kClipboardPlainText);
}

void CSecondView::Repaint() {
    viewport()->update();
    ShowCaretIfVisible(true);
}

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

// ---- Events.

QPoint CSecondView::PagePoint(const QPoint& point) const {
    return {point.x() + horizontalScrollBar()->value(), point.y()};
}

void CSecondView::keyPressEvent(QKeyEvent* event) {
    if (OnGridKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const QString text = event->text();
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
    if (!event->commitString().isEmpty()) TypeText(event->commitString().toStdString());
    event->accept();
}

QVariant CSecondView::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return m_bEditable;
        case Qt::ImCursorRectangle: {
            const KwRect box = GetCellRect(m_Cur.row, m_Cur.column, m_Cur.area, ScreenDevice());
            KwCellText cell;
            std::string before;
            if (const_cast<CSecondView*>(this)->GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0))
                before = platform::gbkLeft(cell.text, m_Cur.caret);
            const int x = box.left + m_Geo.GetCharWidth(m_Cur.area, false) / 2 +
                          m_Geo.GetTextWidth(before, m_Cur.area, false) - horizontalScrollBar()->value();
            const QRect rect(x, box.top, 2, std::max(1, box.bottom - box.top));
            return QRect(viewport()->mapTo(this, rect.topLeft()), rect.size());
        }
        case Qt::ImHints:
            return static_cast<int>(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
        default:
            return CKwFormView::inputMethodQuery(query);
    }
}

void CSecondView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || BodyRowsFitting() == 0) return;
    const QPoint p = PagePoint(event->position().toPoint());
    const KwHit hit = HitTest(p.x(), p.y());
    m_Modifiers = event->modifiers();
    if (!SelectByHeader(hit, m_Modifiers & Qt::ShiftModifier)) {
        const FormArea area = ParseFormArea(hit.name);
        if (hit.name == "TEXT" || area == FormArea::kHead || area == FormArea::kFoot)
            MoveToCell(hit.row, hit.column, 0, hit.name, p.x(), std::max(1, p.y()), true);
    }
    m_Modifiers = {};
    m_nCapture = 1;
    DragLine(p.x(), p.y(), "DOWN", hit);
}

void CSecondView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = PagePoint(event->position().toPoint());
    const KwHit hit = HitTest(p.x(), p.y());
    if (m_nCapture == 0) {
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (hit.name == "TEXT" || hit.name == "HEAD" || hit.name == "FOOT") shape = Qt::IBeamCursor;
        if (hit.name == "TEXTH") shape = Qt::SplitHCursor;
        if (hit.name == "TEXTV" || (hit.name == "FORMFOOTV" && hit.row == 0)) shape = Qt::SplitVCursor;
        if (hit.name == "FORMHEAD") shape = Qt::PointingHandCursor;
        viewport()->setCursor(shape);
        return;
    }
    if (m_nCapture == 2) {
        DragLine(p.x(), p.y(), "MOVE", hit);
        return;
    }
    if (SelectByHeader(hit, true)) return;
    if (hit.name == "TEXT" || hit.name == "HEAD" || hit.name == "FOOT")
        MoveToCell(hit.row, hit.column, 0, hit.name, p.x(), std::max(1, p.y()), true);
}

void CSecondView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = PagePoint(event->position().toPoint());
    if (m_nCapture == 2) DragLine(p.x(), p.y(), "UP", m_DragHit);
    m_nCapture = 0;
}

void CSecondView::paintEvent(QPaintEvent* event) {
    CKwFormView::paintEvent(event);
    // The selected characters of the current cell.
    if (m_Anchor.row != m_Cur.row || m_Anchor.column != m_Cur.column || m_Anchor.area != m_Cur.area ||
        m_Anchor.caret == m_Cur.caret || BodyRowsFitting() == 0)
        return;
    if (m_Cur.area == "TEXT" && !m_Geo.IsRowShown(m_Cur.row, ScreenDevice())) return;
    KwCellText cell;
    if (!GetCellText(m_Cur.row, m_Cur.column, m_Cur.area, cell, 0)) return;
    const KwRect box = GetCellRect(m_Cur.row, m_Cur.column, m_Cur.area, ScreenDevice());
    const int start = box.left + m_Geo.GetCharWidth(m_Cur.area, false) / 2;
    const int a = std::min(m_Anchor.caret, m_Cur.caret);
    const int b = std::max(m_Anchor.caret, m_Cur.caret);
    const int x1 = start + m_Geo.GetTextWidth(platform::gbkLeft(cell.text, a), m_Cur.area, false);
    const int x2 = start + m_Geo.GetTextWidth(platform::gbkLeft(cell.text, b), m_Cur.area, false);
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), 0);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(x1, box.top, x2 - x1, box.bottom - box.top), Qt::white);
}
