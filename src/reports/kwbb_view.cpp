/*
 * Keeps one pane of the sheet scrolled, its caret placed and its current cell in view. The current
 * cell, the caret index and the zoom live in the document's sheet, while each view holds its own
 * first column and row. A move of a scroll bar arrives in scrollContentsBy, which reads the bars;
 * a move made in code sets the first column or row and then has UpdateScrollBars bring the bars in
 * line. Both ways end by telling m_onScrolled and repainting. The callbacks are optional and
 * tested before each call.
 */
#include "reports/kwbb_view.h"

#include <QFocusEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "core/text_basics.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_text_layout.h"

CKwbbView::CKwbbView(CKwbbDoc& document, QWidget* parent) : QAbstractScrollArea(parent), m_doc(document) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking, Qt reports mouse moves only while a button is down.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    RegisterCommands();
    RegisterClipboardCommands();
    RegisterCheckCommands();
    RegisterPrintCommands();
    // A page of the scroll bar is as many columns (rows) as fit the pane.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(true, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(false, action); });
    UpdateScrollBars();
}

CKwbbView::~CKwbbView() = default;

CKwbbGeometry CKwbbView::Geometry() const {
    return CKwbbGeometry(m_doc.m_dataMain, m_nPaneCol == 0, m_nPaneRow == 0);
}

// The place decides which headings Geometry() gives, and with them the room for cells. The bars
// are not recomputed here; the next UpdateScrollBars, for example on a resize, takes the new room
// into account.
void CKwbbView::SetPane(int row, int column) {
    m_nPaneRow = row;
    m_nPaneCol = column;
}

void CKwbbView::SetFirstCell(int column, int row) {
    // The inner max keeps the upper bound at 0 for a sheet without columns; std::clamp is
    // undefined when the upper bound lies below the lower.
    m_nFirstCol = std::clamp(column, 0, std::max(0, m_doc.m_dataMain.nColNum - 1));
    m_nFirstRow = std::clamp(row, 0, std::max(0, m_doc.m_dataMain.nRowNum - 1));
    UpdateScrollBars();
    viewport()->update();
}

void CKwbbView::RedrawAllPanes() {
    if (m_redrawAll) {
        m_redrawAll();
    } else {
        viewport()->update();
    }
}

bool CKwbbView::IsEmptySheet() const {
    return m_doc.m_dataMain.nRowNum <= 0 || m_doc.m_dataMain.nColNum <= 0;
}

// Subtract this from a sheet point to get a viewport point. With a heading 40 wide and the first
// shown column at x 340 the result is 300, so that column is drawn at 40, right beside the
// heading.
QPoint CKwbbView::ScrollPosition() const {
    const CKwbbGeometry geometry = Geometry();
    return {geometry.ColumnX(m_nFirstCol) - geometry.HeaderWidth(),
            geometry.RowY(m_nFirstRow) - geometry.HeaderHeight()};
}

// Must run after a change of the first column or row, the sheet's size, the zoom or the viewport's
// size. The range ends at the last column or row, so even that one can stand first in the pane: 12
// columns give 0 to 11.
void CKwbbView::UpdateScrollBars() {
    const CKwbbData& sheet = m_doc.m_dataMain;
    // The bars count whole columns and rows: the position is always a column's or a row's edge.
    horizontalScrollBar()->setRange(0, std::max(0, sheet.nColNum - 1));
    verticalScrollBar()->setRange(0, std::max(0, sheet.nRowNum - 1));
    horizontalScrollBar()->setPageStep(ColumnsThatFit(m_nFirstCol, true));
    verticalScrollBar()->setPageStep(RowsThatFit(m_nFirstRow, true));
    // setValue would otherwise signal the change and come back through scrollContentsBy, which
    // tells the other panes. Callers that want them told call m_onScrolled themselves.
    const QSignalBlocker h(horizontalScrollBar());
    const QSignalBlocker v(verticalScrollBar());
    horizontalScrollBar()->setValue(m_nFirstCol);
    verticalScrollBar()->setValue(m_nFirstRow);
}

// Adds up widths until the next column would overflow: a room of 200 with columns of 80 holds 2.
// Going back, counting starts at the column before `first`. A column wider than the room still
// counts when it is the first one met.
int CKwbbView::ColumnsThatFit(int first, bool forward) const {
    const CKwbbGeometry geometry = Geometry();
    const int room = viewport()->width() - geometry.HeaderWidth();
    const int count = m_doc.m_dataMain.nColNum;
    int moved = 0;
    int columns = 0;
    for (int column = forward ? first : first - 1; column >= 0 && column < count;
         column += forward ? 1 : -1) {
        moved += geometry.ColumnWidth(column);
        if (moved > room && columns > 0) break;
        ++columns;
    }
    // Nothing is counted on an empty sheet or when going back from column 0; 1 keeps the page step
    // from being zero.
    return std::max(1, columns);
}

// The same count with heights: back from row 5, with rows 20 high and a room of 50, rows 4 and 3
// fit and the result is 2.
int CKwbbView::RowsThatFit(int first, bool forward) const {
    const CKwbbGeometry geometry = Geometry();
    const int room = viewport()->height() - geometry.HeaderHeight();
    const int count = m_doc.m_dataMain.nRowNum;
    int moved = 0;
    int rows = 0;
    for (int row = forward ? first : first - 1; row >= 0 && row < count; row += forward ? 1 : -1) {
        moved += geometry.RowHeight(row);
        if (moved > room && rows > 0) break;
        ++rows;
    }
    return std::max(1, rows);
}

void CKwbbView::OnScrollAction(bool horizontal, int action) {
    const bool forward = action == QAbstractSlider::SliderPageStepAdd;
    // Other actions, such as single steps and dragging, keep Qt's own handling.
    if (!forward && action != QAbstractSlider::SliderPageStepSub) return;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int first = horizontal ? m_nFirstCol : m_nFirstRow;
    // Counted afresh in the direction of travel, because the bar's page step holds only the
    // forward count and the columns before `first` may have other widths.
    const int step = horizontal ? ColumnsThatFit(first, forward) : RowsThatFit(first, forward);
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so setting the position here replaces Qt's own page step.
    bar->setSliderPosition(std::clamp(first + (forward ? step : -step), 0, bar->maximum()));
}

// The deltas are in bar units, whole columns and rows, and not in pixels, so the pane is not
// shifted by them: the positions are read from the bars and everything is repainted.
void CKwbbView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    if (IsEmptySheet()) return;
    m_nFirstCol = horizontalScrollBar()->value();
    m_nFirstRow = verticalScrollBar()->value();
    // Columns differ in width, so the number that fits depends on which one is first.
    horizontalScrollBar()->setPageStep(ColumnsThatFit(m_nFirstCol, true));
    verticalScrollBar()->setPageStep(RowsThatFit(m_nFirstRow, true));
    if (m_onScrolled) m_onScrolled(*this);
    viewport()->update();
}

void CKwbbView::ScrollToColumn(int column) {
    const int last = std::max(0, m_doc.m_dataMain.nColNum - 1);
    m_nFirstCol = std::clamp(column, 0, last);
    // Moves the bar silently, which is why the other panes are told on the next line. By then bar
    // and first column agree.
    UpdateScrollBars();
    if (m_onScrolled) m_onScrolled(*this);
    viewport()->update();
}

void CKwbbView::ScrollToRow(int row) {
    const int last = std::max(0, m_doc.m_dataMain.nRowNum - 1);
    // Callers may pass a row just outside the sheet: the wheel asks for row -1 at the top and gets
    // 0.
    m_nFirstRow = std::clamp(row, 0, last);
    UpdateScrollBars();
    if (m_onScrolled) m_onScrolled(*this);
    viewport()->update();
}

void CKwbbView::wheelEvent(QWheelEvent* event) {
    // One notch is one row, whatever the delta.
    ScrollToRow(m_nFirstRow + (event->angleDelta().y() > 0 ? -1 : 1));
    event->accept();
}

void CKwbbView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The page steps depend on the viewport's size, which has just changed.
    UpdateScrollBars();
}

void CKwbbView::focusInEvent(QFocusEvent* event) {
    m_bFocus = true;
    QAbstractScrollArea::focusInEvent(event);
    RedrawAllPanes();
}

void CKwbbView::focusOutEvent(QFocusEvent* event) {
    m_bFocus = false;
    QAbstractScrollArea::focusOutEvent(event);
    RedrawAllPanes();
}

// With false returned, QWidget leaves the focus where it is and passes Tab on to keyPressEvent.
bool CKwbbView::focusNextPrevChild(bool /*next*/) {
    return false;  // Tab moves between cells
}

// The raw text of the edited layer, inline font codes included. What counts or measures characters
// in it has to allow for the codes.
std::string CKwbbView::CurrentText() const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    return m_doc.GetLayerText(sheet.ptCur.x, sheet.ptCur.y, m_doc.m_nEditMode);
}

// For showing only: the caret is placed and looked up with CurrentText, which stays empty when
// this falls back to the display text.
std::string CKwbbView::ShownCurrentText() const {
    std::string text = CurrentText();
    if (!text.empty() || m_doc.m_nEditMode != 3) return text;
    const CKwbbData& sheet = m_doc.m_dataMain;
    return m_doc.GetDisplayText(sheet.ptCur.x, sheet.ptCur.y, true, false);
}

// The zoom is in percent, so 150 becomes a scale of 1.5. The share stays 0, so distribution marks
// add no width here, and a negative `printable` measures the whole text.
int CKwbbView::TextWidth(const std::string& text, int printable) const {
    CBbTextStyle style;
    style.scale = Geometry().Zoom() * 0.01;
    style.stop = printable;
    return LayoutCellText(nullptr, text, style).width;
}

QRect CKwbbView::CaretRect() const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    if (IsEmptySheet() || m_doc.m_bReadOnly) return {};
    const CKwbbGeometry geometry = Geometry();
    const QRect cell = geometry.CellRect(sheet.ptCur.x, sheet.ptCur.y);
    const std::string text = CurrentText();
    CBbTextStyle style;
    style.scale = geometry.Zoom() * 0.01;
    const int height = LayoutCellText(nullptr, text, style).height;
    // Built in sheet pixels: 3 in from the cell's left edge plus the text before the caret,
    // standing 2 above the bottom. An empty cell at 100% gives a height of 16 and a width of 16 /
    // 15 + 1 = 2; at 200% they are 32 and 3.
    const QRect caret(cell.left() + 3 + TextWidth(text, sheet.nCaret), cell.bottom() - height - 2,
                      height / 15 + 1, height);
    const QRect shown = caret.translated(-ScrollPosition());
    const QRect area(geometry.HeaderWidth(), geometry.HeaderHeight(), viewport()->width(),
                     viewport()->height());
    // The caret is dropped when its top-left corner lies under a heading or outside its own cell,
    // as with a text longer than the cell is wide.
    return area.contains(shown.topLeft()) && cell.contains(caret.topLeft()) ? shown : QRect();
}

int CKwbbView::CaretIndexAt(int x) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const std::string text = CurrentText();
    // The cell's text edge in viewport pixels, the same space as `x`. The 3 must match the inset
    // in CaretRect, or clicks and caret drift apart.
    const int left = Geometry().CellRect(sheet.ptCur.x, sheet.ptCur.y).left() + 3 - ScrollPosition().x();
    const int length = CKwbbDoc::PrintableLength(text);
    int best = 0;
    int bestDistance = std::abs(x - left);
    for (int index = 1; index <= length; ++index) {
        const int distance = std::abs(x - left - TextWidth(text, index));
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    // The index is a character's edge: a Chinese character is two bytes wide.
    int whole = 0;
    const std::string plain = CKwbbDoc::StripFontCodes(text);
    for (std::size_t i = 0; i < plain.size() && whole < best;) {
        const auto lead = static_cast<unsigned char>(plain[i]);
        const int width = lead < 0x80 ? 1 : 2;
        if (whole + width > best) break;
        whole += width;
        i += lead < 0x80 ? 1 : (lead >> 4) == 0xE ? 3 : (lead >> 5) == 0x6 ? 2 : 4;
    }
    return whole;
}

// Does not scroll; EnsureCellVisible does that. The empty sheet has to be turned away first, as
// the clamps need at least one column and row.
void CKwbbView::MoveCurrentCell(int column, int row) {
    CKwbbData& sheet = m_doc.m_dataMain;
    if (IsEmptySheet()) return;
    sheet.ptCur = {std::clamp(column, 0, sheet.nColNum - 1), std::clamp(row, 0, sheet.nRowNum - 1)};
    const int length = CKwbbDoc::PrintableLength(CurrentText());
    // The caret keeps its index from the cell before unless the new text is shorter: index 7 in a
    // text of 4 printable bytes becomes 4. The text is read after ptCur is set, so it is the new
    // cell's.
    if (sheet.nCaret > length) sheet.nCaret = length;
    // In mode 0 the text selection collapses onto the caret; in other modes its ends are left
    // alone.
    if (sheet.nSelMode == 0) sheet.nTextSelFrom = sheet.nTextSelTo = sheet.nCaret;
    SelectionChanged();
    RedrawAllPanes();
}

std::string CKwbbView::CurrentCellText() const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    // Rows are counted from 0 inside and from 1 for the user, so y 4 reads "5行".
    return ColumnIndexToLetters(sheet.ptCur.x) + "栏," + std::to_string(sheet.ptCur.y + 1) + "行";
}

// A read-only document still updates the status text but does not call m_onSelectionChanged.
void CKwbbView::SelectionChanged() {
    if (m_setStatusText && !IsEmptySheet()) m_setStatusText(2, CurrentCellText());
    if (m_onSelectionChanged && !m_doc.m_bReadOnly) m_onSelectionChanged();
}

// Scrolls no further than needed. With a width of 200, columns of 80 and column 3 current, the
// span from column 0 is 320 and from column 1 is 240, so the first column becomes 2 with a span of
// 160. A column wider than the pane ends up first, shown from its left edge.
void CKwbbView::EnsureCellVisible() {
    const CKwbbData& sheet = m_doc.m_dataMain;
    if (IsEmptySheet()) return;
    const CKwbbGeometry geometry = Geometry();
    const int width = viewport()->width() - geometry.HeaderWidth();
    const int height = viewport()->height() - geometry.HeaderHeight();
    const int column = sheet.ptCur.x;
    const int row = sheet.ptCur.y;
    if (column < m_nFirstCol) {
        m_nFirstCol = column;
    } else {
        // Columns leave on the left until the cell's right edge is inside.
        while (m_nFirstCol < column && geometry.ColumnX(column + 1) - geometry.ColumnX(m_nFirstCol) > width)
            ++m_nFirstCol;
    }
    if (row < m_nFirstRow) {
        m_nFirstRow = row;
    } else {
        while (m_nFirstRow < row && geometry.RowY(row + 1) - geometry.RowY(m_nFirstRow) > height)
            ++m_nFirstRow;
    }
    UpdateScrollBars();
    if (m_onScrolled) m_onScrolled(*this);
    RedrawAllPanes();
}

void CKwbbView::SetZoom(int zoom) {
    CKwbbData& sheet = m_doc.m_dataMain;
    // Choosing the zoom already in use must not count as a change of the report.
    if (IsEmptySheet() || zoom == sheet.nScrFact) return;
    sheet.nScrFact = zoom;
    ++m_doc.m_nChangeCount[bb::kChangeOther];
    // Every pane shows the new sizes, not only the one the zoom was chosen in.
    if (m_updateAllPanes) {
        m_updateAllPanes();
    } else {
        UpdateScrollBars();
    }
    // Comes last: the new zoom is in the sheet and the bars are updated, so the cell is brought
    // into view with the new sizes.
    EnsureCellVisible();
}

void CKwbbView::ApplyFontFace(const std::string& face) {
    if (IsEmptySheet()) return;
    CBbFont font;
    std::string letters;
    // Read first so that the other font properties keep the selection's values and only the face
    // is replaced.
    m_doc.GetSelectionFont(font, letters);
    font.face = face;
    // The code names the property to apply, here the face that LayoutCellText reads after ESC O. A
    // hex escape takes every hex digit that follows, so this spelling works for O and P but not
    // for the letters A to F.
    m_doc.ApplyFontToSelection(font, "\x1bO");
    RedrawAllPanes();
}

void CKwbbView::ApplyFontSize(int size) {
    if (IsEmptySheet()) return;
    CBbFont font;
    std::string letters;
    m_doc.GetSelectionFont(font, letters);
    // The size is the unscaled height that goes with ESC P; layout multiplies it by the zoom, so
    // 24 shows as 36 pixels at 150%.
    font.height = size;
    m_doc.ApplyFontToSelection(font, "\x1bP");
    RedrawAllPanes();
}
