// Drawing of the report view: headers, cells with backgrounds, lines, aligned and spanning texts,
// the current cell with its highlight, and white beyond the sheet.
#include <QPaintEvent>
#include <QPainter>

#include "core/text_basics.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_text_layout.h"
#include "reports/kwbb_view.h"

namespace {

const QColor kWindow(255, 255, 255);
const QColor kWindowText(0, 0, 0);
const QColor kButtonFace(192, 192, 192);
const QColor kHighlight(0, 0, 128);

// Passes a selected cell's colours through GetContrastColor and leaves others as they are. The
// colour is packed with red in the lowest byte: (0, 0, 128) becomes 0x800000.
QColor Contrast(const QColor& colour, bool selected) {
    if (!selected) return colour;
    const ColorRef ref = static_cast<ColorRef>(colour.red() | (colour.green() << 8) | (colour.blue() << 16));
    return ReportColor(GetContrastColor(ref, false));
}

// What drawing needs to know about one cell. align holds the horizontal and vertical codes; from
// and to are the first and last cell of a span and are read only when a code asks for spanning.
struct CellFormat {
    QColor back = kWindow;
    CBbPair align;
    CBbPair from;
    CBbPair to;
};

// Each array is checked by itself, so a sheet that has, say, colours but no alignments still gets
// defaults for the missing part.
CellFormat FormatOf(const CKwbbData& sheet, int column, int row) {
    CellFormat format;
    const std::size_t index = sheet.CellIndex(column, row);
    if (index < sheet.aBackColor.size()) format.back = ReportColor(sheet.aBackColor[index]);
    if (index < sheet.aAlign.size()) format.align = sheet.aAlign[index];
    if (index < sheet.aAlignFrom.size()) format.from = sheet.aAlignFrom[index];
    if (index < sheet.aAlignTo.size()) format.to = sheet.aAlignTo[index];
    return format;
}

// A code above 3 spans, and its remainder by 4 gives the position: 6 spans columns and is centred,
// as 6 % 4 is 2. Rows and columns are judged separately.
bool SpansColumns(const CellFormat& format) {
    return format.align.x > 3;
}

bool SpansRows(const CellFormat& format) {
    return format.align.y > 3;
}

// A grid point's pair: first the line running down, second the line running right.
CBbPair LineAt(const std::vector<CBbPair>& values, const CKwbbData& sheet, int column, int row) {
    // Points are counted apart from cells, since the closing lines are read at column + 1 and row
    // + 1. Past the end of the vector a default pair is returned.
    const std::size_t index = sheet.PointIndex(column, row);
    return index < values.size() ? values[index] : CBbPair{};
}

// One line of a cell side; `vertical` from (x, y) down by `length`, else right.
// `unit` is the width of a thin line (1 on the screen, a quarter millimetre on paper).
void DrawLine(QPainter& painter, int type, const QColor& colour, int x, int y, int length, bool vertical,
              bool thin, int unit = 1) {
    if (type <= 0) return;
    // Type 2 is the thick line, three units wide unless thin is asked for; other types are one
    // unit wide. The line is centred on its coordinate: on the screen a thick one at x covers x -
    // 1 to x + 1.
    const int width = (thin || type != 2 ? 1 : 3) * unit;
    const int half = width / 2;
    if (type == 3) {
        // Dots of one unit with gaps of one unit: a length of 6 on the screen gives dots at 0, 2
        // and 4.
        for (int step = 0; step < length; step += 2 * unit)
            painter.fillRect(
                vertical ? QRect(x - half, y + step, unit, unit) : QRect(x + step, y - half, unit, unit),
                colour);
        return;
    }
    // The line starts half its width early, so that thick lines meeting at a grid point fill the
    // corner without a notch.
    painter.fillRect(vertical ? QRect(x - half, y - half, width, length + half)
                              : QRect(x - half, y - half, length + half, width),
                     colour);
}

// Lays a text out in a rectangle by the alignment pair; `unit` is the pen unit of the device.
void DrawAligned(QPainter& painter, std::string text, const QRect& cell, int horizontal, int vertical,
                 CBbTextStyle style, int unit) {
    if (text.empty()) return;
    const QRect inner = cell.adjusted(5 * unit, unit + 2, -5 * unit, -unit - 2);
    int marks = 0;
    // Comes before the measuring, so that the extent belongs to the text as it will be drawn.
    if (horizontal % 4 == 3) marks = CKwbbDoc::InsertDistributeMarks(text);
    // Called without a painter, just for the extent; the call at the end draws with the pen
    // position worked out from it.
    const CBbTextExtent extent = LayoutCellText(nullptr, text, style);
    const int spareX = inner.width() - extent.width;
    const int spareY = inner.height() - extent.height;
    // The pen marks the left end of the text block's lower edge. The 1 is added because
    // QRect::bottom() is the last row inside the rectangle.
    QPoint pen(inner.left(), inner.bottom() + 1);
    // 0 is the middle, 2 the top, and the rest stay at the bottom. With 40 pixels inside and a
    // text 20 high, the middle lifts the pen by 10.
    switch (vertical % 4) {
        case 0:
            pen.ry() -= spareY / 2;
            break;
        case 2:
            pen.setY(inner.top() + extent.height);
            break;
        default:
            break;
    }
    // 0 keeps the text at the left, 1 moves it to the right, 2 to the centre, and 3 spreads it
    // out.
    switch (horizontal % 4) {
        case 1:
            pen.rx() += spareX;
            break;
        case 2:
            pen.rx() += spareX / 2;
            break;
        case 3:
            // The spare width is cut into one part for each mark and one for each side. With 60 to
            // spare and 4 marks a part is 10, and the text starts 10 in. Without marks the two
            // sides share it, which centres the text and keeps the divisor above zero.
            style.share = spareX / (marks + 2);
            pen.rx() += style.share;
            break;
        default:
            break;
    }
    LayoutCellText(&painter, text, style, pen, inner);
}

}  // namespace

// Paints the whole viewport each time, whatever region the event names: cells first, then the
// headers, then the dragged border.
void CKwbbView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kWindow);
    const CKwbbGeometry geometry = Geometry();
    const QPoint origin = ScrollPosition();
    // From here on drawing is in sheet coordinates. What must stay fixed in the viewport, like the
    // headers, adds the scroll position itself.
    painter.translate(-origin);
    painter.save();
    // Keeps cells and their thick lines out of the header bands.
    painter.setClipRect(QRect(origin.x() + geometry.HeaderWidth(), origin.y() + geometry.HeaderHeight(),
                              viewport()->width(), viewport()->height()));
    DrawCells(painter, geometry);
    // Lifts the clip but keeps the shift, which was set before save() and which DrawHeaders relies
    // on.
    painter.restore();
    DrawHeaders(painter, geometry);
    // m_nDragBorder is used as a viewport coordinate, so the scroll shift has to go first.
    painter.resetTransform();
    // The border being dragged follows the mouse across the pane.
    if (m_bCapture && m_nDragBorder >= 0 && (m_nHitKind == kHitBorder || m_nHitKind == kHitHiddenBorder)) {
        const bool rowBorder = m_ptHitCell.x() < 0;
        painter.fillRect(rowBorder ? QRect(0, m_nDragBorder, viewport()->width(), 1)
                                   : QRect(m_nDragBorder, 0, 1, viewport()->height()),
                         kWindowText);
    }
}

// Draws one heading as a raised button: light edges at the top and left, dark ones at the bottom
// and right. In a selected heading all of its colours change together.
void CKwbbView::DrawHeaderCell(QPainter& painter, const QRect& rect, const QString& text,
                               bool selected) const {
    const QColor face = Contrast(kButtonFace, selected);
    const QColor ink = Contrast(kWindowText, selected);
    const QColor light = Contrast(kWindow, selected);
    painter.fillRect(rect, face);
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 2), light);
    painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), light);
    if (!text.isEmpty()) {
        QFont font(QStringLiteral("宋体"));
        // At zoom 100 the font is 16 pixels high. At zoom 20 the sum is 0, and max() lifts it to
        // 1, because Qt wants a pixel size above zero.
        font.setPixelSize(std::max(1, Geometry().Zoom() * 20 / 100 - 4));
        font.setWeight(QFont::DemiBold);
        // Font, pen and clip are put back afterwards; otherwise the dark edges below would be cut
        // off by the text's clip.
        painter.save();
        painter.setFont(font);
        painter.setPen(ink);
        painter.setClipRect(rect.adjusted(2, 2, -1, -1));
        painter.drawText(rect.adjusted(2, 2, -1, -1), Qt::AlignCenter, text);
        painter.restore();
    }
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), ink);
    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), ink);
}

void CKwbbView::DrawHeaders(QPainter& painter, const CKwbbGeometry& geometry) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const QPoint origin = ScrollPosition();
    const int headerWidth = geometry.HeaderWidth();
    const int headerHeight = geometry.HeaderHeight();
    // A heading counts as selected as soon as one cell of its column is, even one scrolled out of
    // view, so the search covers all rows of the sheet.
    const auto selectedColumn = [&](int column) {
        for (int row = 0; row < sheet.nRowNum; ++row)
            if (m_doc.IsInSelection(column, row)) return true;
        return false;
    };
    const auto selectedRow = [&](int row) {
        for (int column = 0; column < sheet.nColNum; ++column)
            if (m_doc.IsInSelection(column, row)) return true;
        return false;
    };
    if (headerWidth > 0 && headerHeight > 0)
        DrawHeaderCell(painter, QRect(origin.x(), origin.y(), headerWidth, headerHeight), {}, false);
    if (headerHeight > 0) {
        for (int column = m_nFirstCol; column < sheet.nColNum; ++column) {
            const int x = geometry.ColumnX(column);
            if (x - origin.x() > viewport()->width()) break;
            // x follows the scrolled columns, while y is the scroll origin, which holds the band
            // at the top of the pane. The row heads do the same with the axes swapped.
            const QRect rect(x, origin.y(), geometry.ColumnWidth(column), headerHeight);
            if (rect.width() > 0)
                DrawHeaderCell(painter, rect, QString::fromStdString(ColumnIndexToLetters(column)),
                               selectedColumn(column));
        }
    }
    if (headerWidth > 0) {
        for (int row = m_nFirstRow; row < sheet.nRowNum; ++row) {
            const int y = geometry.RowY(row);
            if (y - origin.y() > viewport()->height()) break;
            const QRect rect(origin.x(), y, headerWidth, geometry.RowHeight(row));
            if (rect.height() > 0) DrawHeaderCell(painter, rect, QString::number(row + 1), selectedRow(row));
        }
    }
}

// Works in passes over the shown cells: backgrounds with texts, then lines, and the current cell
// last, on top of its neighbours.
void CKwbbView::DrawCells(QPainter& painter, const CKwbbGeometry& geometry) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const QPoint origin = ScrollPosition();
    for (int row = m_nFirstRow; row < sheet.nRowNum; ++row) {
        if (geometry.RowY(row) - origin.y() > viewport()->height()) break;
        for (int column = m_nFirstCol; column < sheet.nColNum; ++column) {
            if (geometry.ColumnX(column) - origin.x() > viewport()->width()) break;
            // The current cell shows its raw text while being edited; drawing the display text
            // here as well would be wasted, as DrawCurrentCell paints over it.
            if (column == sheet.ptCur.x && row == sheet.ptCur.y) continue;
            DrawCellText(painter, geometry, column, row);
        }
    }
    // Lines after every background, so that a neighbour's fill never covers a shared line.
    for (int row = m_nFirstRow; row < sheet.nRowNum; ++row) {
        if (geometry.RowY(row) - origin.y() > viewport()->height()) break;
        for (int column = m_nFirstCol; column < sheet.nColNum; ++column) {
            if (geometry.ColumnX(column) - origin.x() > viewport()->width()) break;
            DrawCellLines(painter, geometry, column, row);
        }
    }
    DrawCurrentCell(painter, geometry);
}

// Fills one cell and draws its text, on the screen or, while m_pPrint is set, on paper. Lines are
// left to DrawCellLines, which runs after every cell of the pass has been filled.
void CKwbbView::DrawCellText(QPainter& painter, const CKwbbGeometry& geometry, int column, int row) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const CellFormat format = FormatOf(sheet, column, row);
    // A selection never shows on paper.
    const bool selected = !m_pPrint && m_doc.IsInSelection(column, row);
    QRect rect = geometry.CellRect(column, row);
    // A hidden cell is skipped, but if it belongs to a span, the cells still shown go on drawing
    // their parts of the text.
    if (rect.isEmpty()) return;
    painter.fillRect(rect, Contrast(format.back, selected));
    CBbTextStyle style;
    style.color = Contrast(kWindowText, selected);
    style.scale = geometry.Zoom() * 0.01;
    int unit = 1;
    if (m_pPrint) {
        // Font heights are screen pixels at 100 %: on paper they keep their size in millimetres.
        style.scale = m_pPrint->factorY / bb::kScreenFactor * m_pPrint->scale * 0.01;
        style.pageNumber = m_pPrint->pageNumber;
        style.pageCount = m_pPrint->pageCount;
        unit = m_pPrint->penUnit;
    }
    if (SpansColumns(format) || SpansRows(format)) {
        // The span's first cell holds the text; each covered cell draws its own part of it.
        const int firstColumn = SpansColumns(format) ? format.from.x : column;
        // A span may be stored as reaching past the sheet: an end at column 9 in a sheet of 6
        // columns is cut to 5.
        const int lastColumn = SpansColumns(format) ? std::min(format.to.x, sheet.nColNum - 1) : column;
        const int firstRow = SpansRows(format) ? format.from.y : row;
        const int lastRow = SpansRows(format) ? std::min(format.to.y, sheet.nRowNum - 1) : row;
        // The width is the distance between two column edges, so hidden columns inside the span
        // add nothing to it.
        const QRect span(geometry.ColumnX(firstColumn), geometry.RowY(firstRow),
                         geometry.ColumnX(lastColumn + 1) - geometry.ColumnX(firstColumn),
                         geometry.RowY(lastRow + 1) - geometry.RowY(firstRow));
        painter.save();
        // Intersects with the clip already set; replacing it would let text run into the headers
        // or out of the printed block.
        painter.setClipRect(rect, Qt::IntersectClip);
        // The text comes from the span's first cell, but alignment and extent come from the cell
        // being drawn. The parts fit together only if the covered cells carry the same values.
        DrawAligned(painter, m_doc.GetDisplayText(firstColumn, firstRow, true, true), span, format.align.x,
                    format.align.y, style, unit);
        painter.restore();
        return;
    }
    DrawAligned(painter, m_doc.GetDisplayText(column, row, true, true), rect, format.align.x, format.align.y,
                style, unit);
}

// Draws the cell's left and top lines from the grid point at its upper left corner. Right and
// bottom lines are added only at the end of the sheet or printed block, where no further cell
// would draw them.
void CKwbbView::DrawCellLines(QPainter& painter, const CKwbbGeometry& geometry, int column, int row) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const CellFormat format = FormatOf(sheet, column, row);
    const QRect rect = geometry.CellRect(column, row);
    const bool selected = !m_pPrint && m_doc.IsInSelection(column, row);
    const auto colour = [&](std::int32_t value) { return Contrast(ReportColor(value), selected); };
    const CBbPair types = LineAt(sheet.aLineType, sheet, column, row);
    const CBbPair colours = LineAt(sheet.aLineColor, sheet, column, row);
    // On paper the block being printed closes its own edges.
    const bool lastColumn = m_pPrint ? column == m_pPrint->lastColumn : column == sheet.nColNum - 1;
    const bool lastRow = m_pPrint ? row == m_pPrint->lastRow : row == sheet.nRowNum - 1;
    const int unit = m_pPrint ? m_pPrint->penUnit : 1;
    // On the screen the left line of the first shown column and the top line of the first shown
    // row are drawn thin, since a thick one would lie partly under the header. Paper keeps full
    // width.
    const int firstColumn = m_pPrint ? m_pPrint->firstColumn : m_nFirstCol;
    const int firstRow = m_pPrint ? m_pPrint->firstRow : m_nFirstRow;
    // Clears a strip just outside the sheet before the closing line is drawn over it.
    if (!m_pPrint && lastColumn)
        painter.fillRect(QRect(rect.right() + 1, rect.top(), 3, rect.height() + 3), kWindow);
    if (!m_pPrint && lastRow)
        painter.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + 3, 3), kWindow);
    // Every inner line is drawn once, by the cell right of it or below it; a span hides its own.
    if (!SpansColumns(format) || format.from.x == column)
        DrawLine(painter, types.x, colour(colours.x), rect.left(), rect.top(), rect.height(), true,
                 !m_pPrint && column == firstColumn, unit);
    if (!SpansRows(format) || format.from.y == row)
        DrawLine(painter, types.y, colour(colours.y), rect.left(), rect.top(), rect.width(), false,
                 !m_pPrint && row == firstRow, unit);
    // The closing line is stored at the next grid point and drawn at right() + 1, exactly where a
    // further cell would have its left edge.
    if (lastColumn) {
        const CBbPair right = LineAt(sheet.aLineType, sheet, column + 1, row);
        const CBbPair rightColour = LineAt(sheet.aLineColor, sheet, column + 1, row);
        DrawLine(painter, right.x, colour(rightColour.x), rect.right() + 1, rect.top(), rect.height(), true,
                 false, unit);
    }
    if (lastRow) {
        const CBbPair below = LineAt(sheet.aLineType, sheet, column, row + 1);
        const CBbPair belowColour = LineAt(sheet.aLineColor, sheet, column, row + 1);
        DrawLine(painter, below.y, colour(belowColour.y), rect.left(), rect.bottom() + 1, rect.width(), false,
                 false, unit);
    }
}

// Draws a block of cells with its upper left corner at place. The right and bottom bounds are
// exclusive: left 2 and right 5 print columns 2, 3 and 4. The pass is a copy, so the fields filled
// in here do not reach the caller.
void CKwbbView::PrintBlock(QPainter& painter, const CBbRect& block, const QPoint& place, bool closeRight,
                           bool closeBottom, CBbPrintPass pass) {
    if (block.right <= block.left || block.bottom <= block.top) return;
    CKwbbGeometry geometry(m_doc.m_dataMain, false, false, pass.factorX, pass.factorY);
    geometry.SetZoom(pass.scale);
    pass.firstColumn = block.left;
    pass.firstRow = block.top;
    // -1 matches no column, so an edge that is not to be closed gets no line; the same goes for
    // the rows.
    pass.lastColumn = closeRight ? block.right - 1 : -1;
    pass.lastRow = closeBottom ? block.bottom - 1 : -1;
    const QPoint corner(geometry.ColumnX(block.left), geometry.RowY(block.top));
    // This QRect constructor takes the last point inside the area, hence the 1 subtracted from the
    // next block's edge.
    const QRect area(corner, QPoint(geometry.ColumnX(block.right) - 1, geometry.RowY(block.bottom) - 1));
    // Closing lines lie on the block's edge: the clip leaves room for a thick one.
    const int spare = 2 * pass.penUnit;
    // Switches the cell drawing to paper. It points at the local copy, so it must be reset before
    // this method returns; an early return added in between would leave it dangling.
    m_pPrint = &pass;
    painter.save();
    painter.translate(place - corner);
    painter.setClipRect(area.adjusted(-spare, -spare, spare, spare));
    // As on the screen, all fills come before all lines. The current cell gets no special
    // treatment here and prints like the others.
    for (int row = block.top; row < block.bottom; ++row)
        for (int column = block.left; column < block.right; ++column)
            DrawCellText(painter, geometry, column, row);
    for (int row = block.top; row < block.bottom; ++row)
        for (int column = block.left; column < block.right; ++column)
            DrawCellLines(painter, geometry, column, row);
    painter.restore();
    m_pPrint = nullptr;
}

// Draws the current cell over the finished sheet: background, lines, highlight frame, the text of
// the edited layer and the caret.
void CKwbbView::DrawCurrentCell(QPainter& painter, const CKwbbGeometry& geometry) const {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const int column = sheet.ptCur.x;
    const int row = sheet.ptCur.y;
    // Only cells scrolled off to the left or top, or outside the sheet, are dropped here.
    if (column < m_nFirstCol || row < m_nFirstRow || column >= sheet.nColNum || row >= sheet.nRowNum) return;
    const QRect rect = geometry.CellRect(column, row);
    if (rect.isEmpty()) return;
    const CellFormat format = FormatOf(sheet, column, row);
    const bool selected = m_doc.IsInSelection(column, row);
    painter.fillRect(rect.adjusted(1, 1, 0, 0), Contrast(format.back, selected));
    // A thick left or top line reaches one pixel into the cell, which the fill has just covered,
    // so the lines are drawn again.
    DrawCellLines(painter, geometry, column, row);
    const QColor highlight = Contrast(kHighlight, selected);
    painter.setPen(highlight);
    // With a pen one pixel wide, drawRect ends one pixel beyond the rectangle's right and bottom,
    // so 3 is taken off there and 2 at the left and top. The frame lies two pixels inside on every
    // side.
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    // The edited layer's raw text, from the cell's left; the caret shows where typing goes.
    const std::string text = ShownCurrentText();
    CBbTextStyle style;
    style.scale = geometry.Zoom() * 0.01;
    style.color = Contrast(kWindowText, selected);
    const QRect inner = rect.adjusted(3, 3, -3, -3);
    // The alignment codes are not used while editing. The pen stands at the lower left of the
    // inner rectangle, the same starting point as in DrawAligned.
    LayoutCellText(&painter, text, style, QPoint(rect.left() + 3, rect.bottom() - 2), inner);
    const QRect caret = CaretRect();
    // No caret is shown without focus, in a read-only document or over an area selection. The
    // rectangle is in viewport coordinates and is shifted to match the painter.
    if (m_bFocus && !m_doc.m_bReadOnly && sheet.nSelMode != 2 && caret.isValid())
        painter.fillRect(caret.translated(ScrollPosition()), kWindowText);
}
