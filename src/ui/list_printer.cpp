/*
 * Prepares a print, converts it to printer pixels and draws its pages. Preparation loads the
 * settings and columns and plans a page count before any printer is measured; the start of
 * printing turns heights, margins, column widths and fonts into pixels and counts the pages again.
 * Each page is then drawn from that shared state alone, so a page needs both earlier stages done.
 * The bands are stacked from the top: each drawing step takes its top from the bottom of the one
 * before.
 */
#include "ui/list_printer.h"

#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <numeric>

#include "platform/gbk.h"
#include "platform/prompt.h"
#include "platform/sql_error.h"
#include "ui/print_fonts.h"
#include "ui/print_selection.h"

namespace {

constexpr int kHeadingBytes = 254;

// A rectangle given by its edges, right and bottom outside it.
QRect edges(int left, int top, int right, int bottom) {
    // QRect takes a size, and its right() and bottom() lie one pixel inside these edges, so
    // callers compute an outer edge as left() + width().
    return QRect(left, top, right - left, bottom - top);
}

// Only the low two bits count, so 6 is centred like 2, and 3 falls to the left like 0.
TextAlign alignOf(int format) {
    switch (format & 3) {
        case 1:
            return TextAlign::Right;
        case 2:
            return TextAlign::Centre;
        default:
            return TextAlign::Left;
    }
}

void stop(const char* text) {
    platform::prompt().message(text, platform::Icon::Stop);
}

}  // namespace

void CListPrinter::ReadColumns() {
    columns_.clear();
    ListPrintColumn column;
    // The column is reset on each turn, so a field the list leaves unset does not inherit the
    // value of the column before.
    for (int index = 0; list_->GetPrintColumn(index, column); ++index, column = {})
        columns_.push_back(
            {column.width, platform::gbkLeft(column.heading, kHeadingBytes), column.format & 3});
}

// A missing list or database ends the job silently, while unreadable settings and an impossible
// layout are reported first. The checks run before the paper is selected, so a refused layout
// leaves the printer selection as it was.
bool CListPrinter::OnPreparePrinting(CPrintInfo& info) {
    if (!list_ || !db_) return false;
    try {
        m_Settings.Load(db_);
    } catch (const platform::SqlError&) {
        stop("无法读取列表的打印设置！");
        return false;
    }
    ReadColumns();
    headLines_ = SplitPageLines(m_Settings.pageHead);
    footLines_ = SplitPageLines(m_Settings.pageFoot);

    // Rows and columns are divided by these: a height of 0 or no column width leaves nothing to lay out.
    if (m_Settings.lineHeights[kBandBody] <= 0) {
        stop("正文行高必须大于0！");
        return false;
    }
    // Negative widths count as zero, here and when the widths are scaled: 80, -1 and 0 add up to
    // 80.
    const int totalWidth = std::accumulate(columns_.begin(), columns_.end(), 0, [](int sum, const Column& c) {
        return sum + std::max(0, c.width);
    });
    if (totalWidth <= 0) {
        stop("列表没有可打印的列！");
        return false;
    }
    rowsPerPage_ = RowsPerPage(MeasuresOf(m_Settings), static_cast<int>(headLines_.size()),
                               static_cast<int>(footLines_.size()));
    if (rowsPerPage_ <= 0) {
        stop("纸张长度太小！");
        return false;
    }
    items_ = list_->GetPrintItemCount();
    pageCount_ = PageCount(items_, rowsPerPage_);

    // The paper goes in upright and the orientation is set separately. The answer of the margin
    // check is not used: small margins are reported, but the print goes on.
    if (!SelectPaper(m_Settings.UprightWidth(), m_Settings.UprightLength())) return false;
    WarnSmallMargins();
    Printers()->SetPrintOrientation(m_Settings.landscape);
    info.SetMinPage(1);
    info.SetMaxPage(pageCount_);
    return DoPreparePrinting(info);
}

// Collects every side that is too narrow into one message. With margins of 50 all round and
// minimums of 60 across and 40 down, it names left and right.
bool CListPrinter::WarnSmallMargins() const {
    const CPrinterSelection& printers = *Printers();
    const int minimum[] = {printers.MinMarginX(), printers.MinMarginY(), printers.MinMarginX(),
                           printers.MinMarginY()};
    const char* const names[] = {"左", "上", "右", "下"};
    std::string collected;
    for (int i = 0; i < 4; ++i)
        if (m_Settings.margins[i] < minimum[i]) collected += names[i];
    if (collected.empty()) return false;
    stop((collected + "边纸边距太小！").c_str());
    return true;
}

// From here on columns_ holds printer pixels instead of screen pixels; the next preparation reads
// the columns afresh.
void CListPrinter::OnBeginPrinting(CPrintDC& dc, CPrintInfo& info) {
    const PrinterCaps& caps = dc.Caps();
    const CPrinterSelection& printers = *Printers();
    pixels_ = ToPrinterPixels(MeasuresOf(m_Settings), caps.logPixelsX, caps.logPixelsY, printers.MinMarginX(),
                              printers.MinMarginY());
    std::vector<int> widths;
    for (const Column& column : columns_)
        widths.push_back(std::max(0, column.width));
    // The columns share the width between the side margins, in proportion to their widths on
    // screen.
    widths = ScaleColumnWidths(
        widths, pixels_.paperWidth - pixels_.margins[kMarginRight] - pixels_.margins[kMarginLeft]);
    for (std::size_t i = 0; i < columns_.size(); ++i)
        columns_[i].width = widths[i];
    penWidth_ = GetPrintScale(dc);
    for (int band = 0; band < 4; ++band) {
        // The font is a copy, so the pixel height does not get into the settings.
        KwLogFont font = m_Settings.fonts[band];
        font.lfHeight = pixels_.fontHeights[band];
        fonts_[band] = MakeDeviceFont(font, font.lfHeight, &dc.Device());
    }

    // Truncation to whole pixels can fit one row less or more than the tenths of a millimetre did;
    // the pages follow the rows actually printed, so no item is left out.
    rowsPerPage_ = std::max(
        1, RowsPerPage(pixels_, static_cast<int>(headLines_.size()), static_cast<int>(footLines_.size())));
    const int pages = PageCount(items_, rowsPerPage_);
    if (pages != pageCount_) {
        // A range that ran to the planned last page follows the new count; a shorter choice stays.
        // If 3 planned pages become 4, pages 1 to 3 become 1 to 4, but 1 to 2 stays. If they
        // become 2, the end is cut to 2.
        if (info.range.toPage == info.range.maxPage) info.range.toPage = pages;
        info.range.maxPage = pages;
        info.range.toPage = std::min(info.range.toPage, pages);
        pageCount_ = pages;
    }
}

// The alignment is not part of a band, so callers set it themselves.
void CListPrinter::SelectBand(CPrintDC& dc, int band) const {
    dc.SelectFont(fonts_[band]);
    dc.SetTextColor(ToQColor(m_Settings.colours[band]));
}

// A column narrower than its padding gives a negative width and is skipped: 8 pixels with a pen of
// 3 leave 8 - 7 - 5 = -4.
void CListPrinter::DrawText(CPrintDC& dc, int x, int y, const QRect& rect, std::string_view text) const {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    dc.ExtTextOut(x, y, rect, text, true);
}

void CListPrinter::OnPrint(CPrintDC& dc, CPrintInfo& info) {
    const QFont previousFont = dc.SelectFont(fonts_[kBandTitle]);
    const TextAlign previousAlign = dc.SetTextAlign(TextAlign::Centre);
    const QColor previousColour = dc.SetTextColor(ToQColor(m_Settings.colours[kBandTitle]));

    const int left = pixels_.margins[kMarginLeft];
    const int top = pixels_.margins[kMarginTop];
    const int right = pixels_.paperWidth - pixels_.margins[kMarginRight];
    const int titleHeight = pixels_.lineHeights[kBandTitle];

    // Half the spare height goes above the text: a line of 100 with a font of 60 starts 20 down.
    DrawText(dc, (left + right) / 2, top + (titleHeight - pixels_.fontHeights[kBandTitle]) / 2,
             edges(left, top, right, top + titleHeight), m_Settings.title);

    const int tableTop = DrawPageLines(dc, headLines_, kBandHead, top + titleHeight, info);
    DrawTable(dc, info, tableTop);
    // The extra row is the heading. The table keeps its full height on a last page with few items,
    // so the foot stays in place; it starts two pen widths lower to clear the outer frame.
    const int tableBottom = tableTop + (rowsPerPage_ + 1) * pixels_.lineHeights[kBandBody];
    DrawPageLines(dc, footLines_, kBandFoot, tableBottom + 2 * penWidth_, info);

    dc.SelectFont(previousFont);
    dc.SetTextAlign(previousAlign);
    dc.SetTextColor(previousColour);
}

// Without lines it answers `top` unchanged, and the table then follows the title directly.
int CListPrinter::DrawPageLines(CPrintDC& dc, const std::vector<std::string>& lines, int band, int top,
                                const CPrintInfo& info) const {
    const int left = pixels_.margins[kMarginLeft];
    const int right = pixels_.paperWidth - pixels_.margins[kMarginRight];
    const int height = pixels_.lineHeights[band];
    SelectBand(dc, band);
    dc.SetTextAlign(TextAlign::Left);
    for (const std::string& line : lines) {
        DrawText(dc, left, top + (height - pixels_.fontHeights[band]) / 2,
                 edges(left, top, right, top + height), ExpandPageText(line, info.currentPage, pageCount_));
        top += height;
    }
    return top;
}

void CListPrinter::DrawTable(CPrintDC& dc, const CPrintInfo& info, int top) const {
    const int p = penWidth_;
    const int left = pixels_.margins[kMarginLeft];
    const int right = pixels_.paperWidth - pixels_.margins[kMarginRight];
    const int row = pixels_.lineHeights[kBandBody];
    const int bottom = top + (rowsPerPage_ + 1) * row;

    QPainter& painter = dc.Painter();
    painter.save();
    painter.setPen(QPen(Qt::black, p, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QRect table = edges(left, top, right, bottom);
    // Two outlines one pen width apart, each one pen width thick, join into a frame of double
    // thickness.
    painter.drawRect(QRectF(table.adjusted(-p, -p, p, p)));
    painter.drawRect(QRectF(table));
    for (int i = 1; i <= rowsPerPage_; ++i)
        painter.drawLine(QLineF(left, top + i * row, right, top + i * row));
    // Holds one edge more than there are columns: column j lies between edgesX[j] and edgesX[j +
    // 1].
    std::vector<int> edgesX{left};
    for (const Column& column : columns_) {
        edgesX.push_back(edgesX.back() + column.width);
        painter.drawLine(QLineF(edgesX.back(), top, edgesX.back(), bottom));
    }
    painter.restore();

    // A cell's text keeps clear of the rules around it.
    auto textRect = [&](std::size_t column, int cellTop) {
        return edges(edgesX[column] + p + 4, cellTop + p, edgesX[column + 1] - 5, cellTop + row - p - 4);
    };
    auto textTop = [&](const QRect& rect) { return rect.top() + (row - pixels_.fontHeights[kBandBody]) / 2; };

    SelectBand(dc, kBandBody);
    dc.SetTextAlign(TextAlign::Centre);
    for (std::size_t j = 0; j < columns_.size(); ++j) {
        const QRect rect = textRect(j, top);
        DrawText(dc, (rect.left() + rect.left() + rect.width()) / 2, textTop(rect), rect,
                 columns_[j].heading);
    }
    // Pages count from 1 and items from 0: with 30 rows, page 3 starts at item 60.
    const int first = (info.currentPage - 1) * rowsPerPage_;
    for (std::size_t j = 0; j < columns_.size(); ++j) {
        const TextAlign align = alignOf(columns_[j].align);
        dc.SetTextAlign(align);
        // Stops at the last item; the rows below it stay ruled but empty.
        for (int r = 0; r < rowsPerPage_ && first + r < items_; ++r) {
            const QRect rect = textRect(j, top + (r + 1) * row);
            const int rectRight = rect.left() + rect.width();
            const int x = align == TextAlign::Centre  ? (rect.left() + rectRight) / 2
                          : align == TextAlign::Right ? rectRight
                                                      : rect.left();
            DrawText(dc, x, textTop(rect), rect, list_->GetPrintItemText(first + r, static_cast<int>(j)));
        }
    }
}
