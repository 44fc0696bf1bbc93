// Painting a form page: the table lines and frame, the title, notes and heading blocks, the body
// cells with the selection, on the screen and on printed pages alike.
#include "forms/form_page_draw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "core/number_text.h"
#include "forms/kw_form_view.h"
#include "ui/print_colour.h"
#include "ui/print_fonts.h"

namespace {

// The text is taken as UTF-8 and its length is passed on, because a string_view need not end in a
// null character.
QString toQ(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// Right and bottom lie just outside the box, while QRect takes a width and a height: 10 to 30
// becomes 20 wide and covers pixels 10 to 29.
QRect toQRect(const KwRect& box) {
    return QRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

QFont deviceFont(const KwLogFont& font, const QPaintDevice* device) {
    return MakeDeviceFont(font, font.lfHeight, device);
}

// Holds the geometry's paint cache for the outermost drawing operation.
class PaintScope {
  public:
    // Ownership is settled before BeginPaint, since afterwards IsPainting would no longer tell an
    // outer scope from this one. DrawSelection inside OnDraw finds painting under way and leaves
    // the cache alone; called by itself it opens and closes its own.
    PaintScope(const CFormViewGeometry& geometry, bool printing)
        : geometry_(geometry), owner_(!geometry.IsPainting()) {
        if (owner_) geometry_.BeginPaint(printing);
    }
    ~PaintScope() {
        if (owner_) geometry_.EndPaint();
    }
    // A copy would end the same paint cache twice.
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

  private:
    const CFormViewGeometry& geometry_;
    bool owner_;
};

}  // namespace

// ---- The painter's device context.

namespace {

// A text's width as far as it is drawn: the advance, or further where the last glyph's ink reaches
// past it, so that text placed against a right edge loses no pixel.
int InkWidth(const QFontMetrics& metrics, const QString& text) {
    // right() is the last pixel with ink, hence the added one: an advance of 20 with ink up to
    // pixel 21 gives a width of 22.
    const int advance = metrics.horizontalAdvance(text);
    return text.isEmpty() ? advance : std::max(advance, metrics.boundingRect(text).right() + 1);
}

}  // namespace

// Shares InkWidth with CPainterFormDC::Measure, so that a width found outside a drawing agrees
// with the one used in it.
int MeasureTextWidth(std::string_view text, const KwLogFont& font, const QPaintDevice* device) {
    const QFont qfont = deviceFont(font, device);
    const QFontMetrics metrics = device ? QFontMetrics(qfont, device) : QFontMetrics(qfont);
    return InkWidth(metrics, toQ(text));
}

// The square cap carries a line half its width past both ends, which closes the corners of the
// thick frame. The pen stays set on the painter afterwards.
void CPainterFormDC::Line(int x1, int y1, int x2, int y2, std::int32_t colour, int width) {
    painter_.setPen(QPen(ToQColor(static_cast<ColorRef>(colour)), width, Qt::SolidLine, Qt::SquareCap));
    painter_.drawLine(x1, y1, x2, y2);
}

void CPainterFormDC::Text(int x, int y, std::string_view text, const KwLogFont& font, std::int32_t colour,
                          const KwRect* clip, bool opaque) {
    // Saving and restoring keeps the clip, font and pen from reaching later drawing. Without a
    // clip, opaque has no effect, as there is no box to fill.
    painter_.save();
    if (clip) {
        if (opaque) painter_.fillRect(toQRect(*clip), Qt::white);
        painter_.setClipRect(toQRect(*clip));
    }
    const QFont qfont = deviceFont(font, device_);
    painter_.setFont(qfont);
    painter_.setPen(ToQColor(static_cast<ColorRef>(colour)));
    const QFontMetrics metrics(qfont, device_);
    // drawText expects the baseline, while callers give the top edge: top 100 with an ascent of 12
    // draws at 112.
    painter_.drawText(x, y + metrics.ascent(), toQ(text));
    painter_.restore();
}

void CPainterFormDC::Erase(const KwRect& box) {
    if (!box.IsEmpty()) painter_.fillRect(toQRect(box), Qt::white);
}

// XOR with white flips every colour channel, so white turns black and a second call over the same
// box brings the old picture back. The restore matters, because later drawing would otherwise be
// combined by XOR as well.
void CPainterFormDC::Invert(const KwRect& box) {
    if (box.IsEmpty()) return;
    painter_.save();
    painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter_.fillRect(toQRect(box), Qt::white);
    painter_.restore();
}

void CPainterFormDC::Frame(const KwRect& box, std::int32_t colour) {
    if (box.IsEmpty()) return;
    painter_.save();
    painter_.setPen(QPen(ToQColor(static_cast<ColorRef>(colour)), 1));
    painter_.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the given width and height, so both are reduced
    // by one: a box from 0 to 10 is drawn on pixels 0 to 9.
    painter_.drawRect(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1);
    painter_.restore();
}

KwSize CPainterFormDC::Measure(std::string_view text, const KwLogFont& font) {
    const QFontMetrics metrics(deviceFont(font, device_), device_);
    return {InkWidth(metrics, toQ(text)), metrics.height()};
}

// ---- Text placement.

std::vector<std::string> SplitBlockText(std::string_view text) {
    // Starting with one line means even an empty text yields a line, which DrawBlockText needs
    // because it divides by the count. A\B\\C gives the two lines A and B\C, and a single
    // backslash at the end adds an empty last line.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            lines.back() += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            lines.back() += '\\';
            ++i;
        } else {
            lines.emplace_back();
        }
    }
    return lines;
}

int BlockTextX(int left, int right, int textWidth, std::string_view alignment) {
    const int width = right - left;
    // This also catches text wider than the box. With a box from 100 to 200 and a text 40 wide,
    // MID starts at 130, LEFT at 102 and anything else at 158.
    if (width - textWidth < 5) return left;
    if (alignment == "MID") return left + (width - textWidth) / 2;
    if (alignment == "LEFT") return left + 2;
    return right - textWidth - 2;
}

int AlignedTextX(int innerLeft, int innerRight, int textWidth, std::string_view alignment) {
    // Between 10 and 110 a text 30 wide starts at 80 for RIGHT and at 45 for MID. A RIGHT text
    // that is too wide starts before the inner edge, so it is its beginning that gets cut off in
    // DrawCell.
    if (alignment == "RIGHT") return innerRight - textWidth;
    if (alignment == "MID") return innerLeft + (innerRight - textWidth - innerLeft) / 2;
    return innerLeft;
}

// ---- The page.

void CKwFormView::OnDraw(CFormDC& dc) {
    // Opened first so that one cache serves the whole page, including the calls made by
    // DrawSelection.
    const PaintScope cache(m_Geo, dc.IsPrinting());
    // When no body row fits, the page stays empty, heading included.
    if (GetRowsPerPage(dc.IsPrinting()) == 0) return;
    // The overlay flag counts only while printing. It drops the ruling and the title areas, while
    // DrawExtra and the cells are still drawn.
    const bool overlay = dc.IsPrinting() && dc.IsOverlay();
    if (!overlay) {
        DrawTableLines(dc);
        PrepareTitleAreas(dc);
    }
    DrawExtra(dc);
    for (int row = 0; row < m_Geo.headRows; ++row)
        for (int c = 0; c < m_Geo.GetCellCount(row, "HEAD"); ++c)
            DrawCellText(dc, row, c, "HEAD");
    // Despite its name this draws the body cells too, so leaving it out would leave the table
    // empty.
    DrawSelection(dc);
    for (int row = 0; row < m_Geo.footRows; ++row)
        for (int c = 0; c < m_Geo.GetCellCount(row, "FOOT"); ++c)
            DrawCellText(dc, row, c, "FOOT");
}

void CKwFormView::DrawTableLines(CFormDC& dc) {
    const bool p = dc.IsPrinting();
    const int n = GetRowsPerPage(p);
    if (n == 0) return;
    const FormDevice& device = dc.Device();
    const int lw = dc.PenUnit();
    const int count = m_Geo.ColumnCount();
    const int x0 = GetColumnX(0, p, "TEXT", 0);
    const int xK = GetColumnX(count, p, "TEXT", 0);
    const int y0 = GetRowTop(0, device, "FORMHEAD");
    const int y1 = GetRowTop(0, device, "FOOT");
    const std::int32_t line = m_Geo.setting.FormLine;
    // n rows need n + 1 lines: a page starting at row 20 with 10 rows gets lines at the tops of
    // rows 20 to 30.
    const int f = device.firstRow;
    for (int i = f; i <= f + n; ++i) {
        const int y = GetRowTop(i, device, "TEXT");
        dc.Line(x0, y, xK, y, line, lw);
    }
    // With vertLines the column lines run from the heading down to the foot; without it they cover
    // the body rows only.
    const int columnTop = m_Geo.vertLines ? y0 : GetRowTop(f, device, "TEXT");
    const int columnBottom = m_Geo.vertLines ? y1 : GetRowTop(0, device, "FORMFOOT");
    for (int i = 0; i <= count; ++i) {
        const int x = GetColumnX(i, p, "TEXT", 0);
        dc.Line(x, columnTop, x, columnBottom, line, lw);
    }
    // The outer sides are drawn at full height here, since the column lines may stop at the body.
    dc.Line(x0, y0, x0, y1, line, lw);
    dc.Line(xK, y0, xK, y1, line, lw);
    dc.Line(x0, y1, xK, y1, line, lw);

    // The frame is three pen units thick and centred just outside the table. With a pen unit of 1
    // and x0 at 100, the left line is centred on 99 and covers 98 to 100.
    const std::int32_t box = m_Geo.setting.OutBox;
    const int thick = 3 * lw;
    dc.Line(x0 - lw, y0 - lw, x0 - lw, y1 + 1, box, thick);
    dc.Line(xK + 1, y0 - lw, xK + 1, y1 + 1, box, thick);
    dc.Line(x0 - lw, y0 - lw, xK + 1, y0 - lw, box, thick);
    dc.Line(x0 - lw, y1 + 1, xK + 1, y1 + 1, box, thick);
}

// Paints the visible body cells plainly, then inverts the selected block, then draws the current
// cell again so that it stands out from the block. The order matters, because Invert works on
// whatever is already painted. A printed page shows no selection.
void CKwFormView::DrawSelection(CFormDC& dc) {
    const PaintScope cache(m_Geo, dc.IsPrinting());
    const bool p = dc.IsPrinting();
    const int n = GetRowsPerPage(p);
    if (n <= 0) return;
    const FormDevice& device = dc.Device();
    const bool overlay = p && dc.IsOverlay();
    const KwRect selection = m_Geo.GetSelectionBox(device, m_Anchor.row, m_Cur.row, m_Anchor.column,
                                                   m_Cur.column, m_Anchor.area, m_Cur.area);
    const bool severalCells =
        !(m_Anchor.row == m_Cur.row && m_Anchor.column == m_Cur.column && m_Anchor.area == m_Cur.area);
    if (severalCells && !selection.IsEmpty() && !overlay) DrawTableLines(dc);

    // On screen only the columns inside the window are drawn.
    int firstColumn = 0;
    int endColumn = m_Geo.ColumnCount();
    if (!p) {
        const int left = horizontalScrollBar()->value();
        const int right = left + viewport()->width();
        // Skips columns that end at or before the left window edge, and the next loop drops those
        // that begin at or after the right one; at least one column remains. With column edges at
        // 0, 100, 200 and 300 and a window from 120 to 190, only column 1 is drawn.
        while (firstColumn + 1 < endColumn && GetColumnX(firstColumn + 1, false, "TEXT", 0) <= left)
            ++firstColumn;
        while (endColumn > firstColumn + 1 && GetColumnX(endColumn - 1, false, "TEXT", 0) >= right)
            --endColumn;
    }
    const auto [first, end] = m_Geo.ShownRows(device);
    for (int row = first; row < end; ++row)
        for (int column = firstColumn; column < endColumn; ++column)
            DrawCellText(dc, row, column, "TEXT");
    if (p) {
        // Cells fill their background and may cover parts of the ruling, so on paper the lines are
        // drawn once more on top.
        if (!overlay) DrawTableLines(dc);
        return;
    }
    if (severalCells && !selection.IsEmpty()) dc.Invert(selection);
    // The opaque fill of the cell replaces the inverted pixels with its normal colours. A current
    // cell scrolled out of the shown rows is skipped.
    if (m_Cur.area == "TEXT" && m_Geo.IsRowShown(m_Cur.row, device))
        DrawCellText(dc, m_Cur.row, m_Cur.column, "TEXT");
}

void CKwFormView::DrawAreaText(int row, CFormDC& dc, std::string_view text, std::string_view alignment,
                               std::string_view area) {
    const bool p = dc.IsPrinting();
    const KwLogFont font = m_Geo.GetAreaLogFont(area, p);
    const int y = GetAreaRowY(row, dc.Device(), area);
    const int t = dc.Measure(text, font).width;
    const int table = m_Geo.GetTableWidth(p);
    const int left = m_Geo.GetMargins(p).left;
    // Placed against the table, not the page, and right-aligned unless MID or LEFT is asked for.
    // With a left margin of 50, a table 600 wide and a text of 100, the default gives 550 and MID
    // gives 300.
    int x = left + table - t;
    if (alignment == "MID") x = left + (table - t) / 2;
    if (alignment == "LEFT") x = left;
    dc.Text(x, y, text, font, m_Geo.GetAreaColor(area), nullptr, false);
}

// In PERCENT mode the position is a place across the area, and the text is drawn without clip or
// background. In the other modes it is a column, and the text is aligned in the cell's box and
// replaces what was there.
void CKwFormView::DrawCell(int row, int position, CFormDC& dc, std::string_view text, std::string_view mode,
                           std::string_view area, int yOffset) {
    const bool p = dc.IsPrinting();
    const KwLogFont font = m_Geo.GetAreaLogFont(area, p);
    const int cx = dc.Measure(text, font).width;
    const int y = GetAreaRowY(row, dc.Device(), area) + yOffset;
    if (mode == "PERCENT") {
        const int x = GetColumnTextX(position, p, area, 0, false);
        dc.Text(x, y, text, font, m_Geo.GetAreaColor(area), nullptr, false);
        return;
    }
    const int w = m_Geo.GetCharWidth(area, p);
    const KwRect box = GetCellRect(row, position, area, dc.Device());
    // Half a character width is kept free on both sides.
    const int innerLeft = box.left + w / 2;
    const int innerRight = box.right - w / 2;
    // An unknown alignment is treated as LEFT.
    const std::string_view alignment = mode == "MID" || mode == "RIGHT" ? mode : std::string_view("LEFT");
    const int x = AlignedTextX(innerLeft, innerRight, cx, alignment);
    // The clip ends where right-aligned text ends, so its last character keeps every pixel.
    const KwRect clip{box.left, box.top, innerRight, box.bottom};
    dc.Text(x, y, text, font, GetCellColor(row, position, area), &clip, true);
    // The clip leaves out the right padding, so old pixels there have to be cleared separately: a
    // box from 100 to 200 with a character width of 10 is clipped at 195 and erased from 195 to
    // 200.
    dc.Erase(KwRect{innerRight, box.top, box.right, box.bottom});
}

void CKwFormView::DrawCellText(CFormDC& dc, int row, int column, std::string_view area) {
    if (!m_pDoc) return;
    KwCellText cell;
    // When the document has no text to give, nothing is drawn and the cell's old pixels are not
    // cleared either.
    if (!m_pDoc->GetCellText(row, column, area, cell)) return;
    const FormArea a = ParseFormArea(area);
    if (a == FormArea::kText) {
        if (column >= m_pDoc->GetDisplayCount()) return;
        const KwColumnWork& work = m_pDoc->DisplayedWork(column);
        // Formatting works on a copy, so the column's decimals affect only what is shown.
        std::string text = cell.text;
        if (work.type == "NUMBER")
            text = FormatNumber(TextToDouble(text), 0, work.minDecimals, work.maxDecimals);
        DrawCell(row, column, dc, text, work.align, "TEXT", 0);
        return;
    }
    // For head and foot cells the column is an index into that row's notes, and the first value of
    // the pair is the horizontal position. An index past the lists draws nothing.
    const std::vector<CKwPairArray>& notes = a == FormArea::kHead ? m_Geo.headNotes : m_Geo.footNotes;
    if (row < 0 || row >= static_cast<int>(notes.size()) || column >= notes[row].GetSize()) return;
    DrawCell(row, notes[row].GetAt(column).first, dc, cell.text, "PERCENT", area, 0);
}

void CKwFormView::PrepareTitleAreas(CFormDC& dc) {
    LayoutTitleAreas(dc);
}

void CKwFormView::LayoutTitleAreas(CFormDC& dc) {
    // Nothing is placed until the layout is ready, as the positions depend on it.
    if (!m_bLayoutReady || GetRowsPerPage(dc.IsPrinting()) == 0) return;
    DrawAreaText(0, dc, m_Def.sFna, "MID", "TOPIC");
    const bool overlay = dc.IsPrinting() && dc.IsOverlay();
    for (const CFormHeadNote& stored : m_Def.notes) {
        // PrepareNoteField may change the words, so it gets a copy and the definition keeps its
        // own text for the next page.
        CFormHeadNote note = stored;
        PrepareNoteField(note);
        // Value fields are the document's cells; the labels are drawn here.
        if (note.sWords.empty() || note.bIsSystem != 0 || (overlay && note.bIsUse == 0)) continue;
        // Only the remainder by 100 counts, scaled by ten: 45 and 145 both give position 450.
        DrawCell(note.nRow, (note.nColPecent % 100) * 10, dc, note.sWords, "PERCENT",
                 note.bIsTail != 0 ? "FOOT" : "HEAD", 0);
    }
    DrawHeadingBlocks(dc, m_Def, "FORMHEAD", "MID");
}

void CKwFormView::DrawHeadingBlocks(CFormDC& dc, const CFormDef& def, std::string_view area,
                                    std::string_view alignment) {
    const bool p = dc.IsPrinting();
    const FormDevice& device = dc.Device();
    const int lw = dc.PenUnit();
    const std::int32_t colour = m_Geo.setting.FormLine;
    const int height = m_Geo.GetAreaHeight(area, p);
    for (const CFormTopWord& block : def.topWords) {
        // Block columns and rows count from 1 with both ends included, while edges count from 0. A
        // block over columns 2 to 3 therefore runs from edge 1 to edge 3.
        const int left = GetColumnX(block.nCol1 - 1, p, area, 0);
        const int right = GetColumnX(block.nCol2, p, area, 0);
        const int top = GetRowTop(block.nRow1 - 1, device, area);
        const int bottom = GetRowTop(block.nRow2, device, area);
        // Only the left and top edges are drawn; the other two are left to neighbouring blocks or
        // the table's lines, so a shared edge is not drawn twice.
        if (left > 0) dc.Line(left, top, left, bottom, colour, lw);
        if (top > 0) dc.Line(left, top, right, top, colour, lw);
        DrawBlockText(dc, KwRect{left, top, right, bottom}, block.sWords, height, alignment);
    }
}

void CKwFormView::DrawBlockText(CFormDC& dc, const KwRect& box, std::string_view text, int lineHeight,
                                std::string_view alignment) {
    const std::vector<std::string> lines = SplitBlockText(text);
    const int k = static_cast<int>(lines.size());
    const int boxHeight = box.bottom - box.top;
    // Spreads the free height evenly above and below each line. Two lines of 20 in a box 100 high
    // get a spare of 15, so the bands are 50 high and the texts start at 15 and 65. Lines that do
    // not fit get no spare and are stacked from the top.
    const int spare = boxHeight >= k * lineHeight ? (boxHeight - k * lineHeight) / (2 * k) : 0;
    const KwLogFont font = m_Geo.GetAreaLogFont("FORMHEAD", dc.IsPrinting());
    const std::int32_t colour = m_Geo.GetAreaColor("FORMHEAD");
    for (int i = 0; i < k; ++i) {
        const int bandTop = box.top + i * (lineHeight + 2 * spare);
        const KwRect band{box.left, bandTop, box.right, bandTop + lineHeight + 2 * spare};
        const int width = dc.Measure(lines[i], font).width;
        dc.Text(BlockTextX(box.left, box.right, width, alignment), bandTop + spare, lines[i], font, colour,
                &band, false);
    }
}
