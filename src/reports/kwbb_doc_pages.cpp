// The report on paper: which body cells each printed page holds. Pages are cut between whole columns
// and rows; the fixed reference columns and rows come with every page, so they are taken off the
// room a page leaves.
//
// A manual break ends the page after the chosen row or column, so the chosen one is the last of its
// page. A column (row) that does not fit beside the others of a page starts the next page whole; one
// wider than a page body gets a page of its own. A page end on the last body column opens no further
// page, so a report never prints a trailing page without body cells.
#include <algorithm>

#include "reports/kwbb_doc.h"

namespace {

int SizeAt(const std::vector<std::int32_t>& sizes, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < sizes.size()
               ? sizes[static_cast<std::size_t>(index)]
               : 0;
}

bool Contains(const std::vector<std::int32_t>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// One direction of the sheet as the page walk sees it.
struct PageAxis {
    const std::vector<std::int32_t>& sizes;
    const std::vector<std::int32_t>& breaks;
    int first = 0;
    int end = 0;
    int fixed = 0;  // size of the fixed parts at both ends
    int room = 0;   // the page body's size
    bool perStrip = false;
};

// The first column (row) of every page.
std::vector<int> PageStarts(const PageAxis& axis) {
    std::vector<int> starts{axis.first};
    const int extra = axis.perStrip ? axis.fixed : 0;
    int used = 0;
    for (int index = axis.first; index + 1 < axis.end; ++index) {
        used += SizeAt(axis.sizes, index) + extra;
        const bool full = used >= axis.room || used + SizeAt(axis.sizes, index + 1) + extra > axis.room;
        if (full || (!axis.perStrip && Contains(axis.breaks, index))) {
            starts.push_back(index + 1);
            used = 0;
        }
    }
    return starts;
}

}  // namespace

CBbPair CKwbbDoc::SumRowColSizes(int firstColumn, int firstRow, int endColumn, int endRow) const {
    CBbPair sum;
    for (int column = firstColumn; column < endColumn; ++column)
        sum.x += SizeAt(m_dataMain.aColWidth, column);
    for (int row = firstRow; row < endRow; ++row)
        sum.y += SizeAt(m_dataMain.aRowHeight, row);
    return sum;
}

bool CKwbbDoc::GetSheetLengthWidth(CBbRect& body) const {
    const CKwbbData& sheet = m_dataMain;
    body = {sheet.rectStatic.left, sheet.rectStatic.top, sheet.nColNum - sheet.rectStatic.right,
            sheet.nRowNum - sheet.rectStatic.bottom};
    return body.left >= 0 && body.top >= 0 && body.right > body.left && body.bottom > body.top &&
           body.right <= sheet.nColNum && body.bottom <= sheet.nRowNum;
}

bool CKwbbDoc::GetPageBodySize(int scale, CBbPair& size) const {
    const CKwbbData& sheet = m_dataMain;
    CBbRect body;
    if (scale <= 0 || !GetSheetLengthWidth(body)) return false;
    const CBbPair leading = SumRowColSizes(0, 0, body.left, body.top);
    const CBbPair trailing = SumRowColSizes(body.right, body.bottom, sheet.nColNum, sheet.nRowNum);
    const CBbRect& bound = sheet.rectBound;
    size.x = (sheet.sizePaper.x - bound.left - bound.right) * 100 / scale - leading.x - trailing.x;
    size.y = (sheet.sizePaper.y - bound.top - bound.bottom) * 100 / scale - leading.y - trailing.y;
    return size.x > 0 && size.y > 0;
}

namespace {

// The columns (x) and rows (y) of the page walk.
std::pair<std::vector<int>, std::vector<int>> WalkPages(const CKwbbDoc& doc, int scale) {
    const CKwbbData& sheet = doc.m_dataMain;
    CBbRect body;
    CBbPair room;
    if (!doc.GetSheetLengthWidth(body) || !doc.GetPageBodySize(scale, room)) return {};
    const CBbPair leading = doc.SumRowColSizes(0, 0, body.left, body.top);
    const CBbPair trailing = doc.SumRowColSizes(body.right, body.bottom, sheet.nColNum, sheet.nRowNum);
    const PageAxis across{sheet.aColWidth,        sheet.aColBreaks, body.left,        body.right,
                          leading.x + trailing.x, room.x,           doc.m_bPrintByCol};
    const PageAxis down{sheet.aRowHeight,       sheet.aRowBreaks, body.top,         body.bottom,
                        leading.y + trailing.y, room.y,           doc.m_bPrintByRow};
    return {PageStarts(across), PageStarts(down)};
}

// The range of page `page` of a walk that ends at `end`.
std::pair<int, int> PageRange(const std::vector<int>& starts, int page, int end) {
    if (starts.empty() || page < 0) return {0, 0};
    const auto index = std::min(static_cast<std::size_t>(page), starts.size() - 1);
    return {starts[index], index + 1 < starts.size() ? starts[index + 1] : end};
}

}  // namespace

CBbPair CKwbbDoc::CountPages(int scale) const {
    const auto [columns, rows] = WalkPages(*this, scale);
    if (columns.empty() || rows.empty()) return {};
    return {static_cast<std::int32_t>(columns.size()), static_cast<std::int32_t>(rows.size())};
}

CBbRect CKwbbDoc::GetPageRect(int pageColumn, int pageRow) const {
    const auto [columns, rows] = WalkPages(*this, m_dataMain.nLpFact);
    CBbRect body;
    if (columns.empty() || rows.empty() || !GetSheetLengthWidth(body)) return {};
    const auto [left, right] = PageRange(columns, pageColumn, body.right);
    const auto [top, bottom] = PageRange(rows, pageRow, body.bottom);
    return {left, top, right, bottom};
}

bool CKwbbDoc::IsColumnBreak(int column) const {
    return Contains(m_dataMain.aColBreaks, column);
}

bool CKwbbDoc::IsRowBreak(int row) const {
    return Contains(m_dataMain.aRowBreaks, row);
}

void CKwbbDoc::TogglePrintByRow() {
    m_bPrintByRow = !m_bPrintByRow;
    if (m_bPrintByRow) m_bPrintByCol = false;
}

void CKwbbDoc::TogglePrintByCol() {
    m_bPrintByCol = !m_bPrintByCol;
    if (m_bPrintByCol) m_bPrintByRow = false;
}
