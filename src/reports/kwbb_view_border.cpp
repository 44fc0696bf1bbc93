// Dragging a heading border sets a column's width or a row's height (every selected whole column or
// row with it); a border dragged past its own column's left edge closes that column and goes on with
// the one before. Just right of a border whose next column is hidden, the hidden one is opened.
#include <string>

#include "core/fixed_text.h"
#include "core/text_basics.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_view.h"

namespace {

// Three steps share state in the view's members: HitTestBorder finds the border under the mouse
// and stores its position and the grab offset, DragBorder moves it while ShowDragSize reports the
// length, and ApplyBorderDrag turns the final position into stored sizes. The hit test has to come
// first, because the drag reads what it stored. Rows and columns use the same code, and a hit cell
// whose x is below 0 means a row border.
constexpr int kGrab = 3;

// Tenths of a millimetre of a size shown in pixels, truncated.
std::int32_t ToTenths(int pixels, int zoom) {
    // The divisor is pixels per tenth of a millimetre: if zoom and factor made it 0.5, 51 pixels
    // would give 102 tenths.
    return static_cast<std::int32_t>(pixels / (zoom * bb::kScreenFactor * 0.01));
}

}  // namespace

int CKwbbView::HitTestBorder(const QPoint& point, int& column, int& row) {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const CKwbbGeometry geometry = Geometry();
    const QPoint origin = ScrollPosition();
    // The direction that is not hit keeps -1, and a miss leaves both at -1.
    column = row = -1;
    if (IsEmptySheet()) return kHitNothing;
    const bool columnHeads = point.y() < geometry.HeaderHeight() && point.x() >= geometry.HeaderWidth();
    const bool rowHeads = point.x() < geometry.HeaderWidth() && point.y() >= geometry.HeaderHeight();
    if (!columnHeads && !rowHeads) return kHitNothing;
    const int count = columnHeads ? sheet.nColNum : sheet.nRowNum;
    const int first = columnHeads ? m_nFirstCol : m_nFirstRow;
    const int at = columnHeads ? point.x() : point.y();
    for (int index = first; index < count; ++index) {
        const int edge =
            (columnHeads ? geometry.ColumnX(index + 1) - origin.x() : geometry.RowY(index + 1) - origin.y());
        // Edges do not decrease with the index, so once one lies more than kGrab beyond the mouse
        // no later one can match. For an edge at 100, positions 97 to 103 count as a hit.
        if (at < edge - kGrab) return kHitNothing;
        if (at > edge + kGrab) continue;
        m_nDragBorder = edge;
        m_nDragOffset = at - edge;
        // A hidden column shares its edge with the one before it, which the loop meets first. With
        // that edge at 100, a mouse at 102 picks the hidden one and 99 the visible one.
        const bool nextHidden = index + 1 < count && (columnHeads ? geometry.ColumnWidth(index + 1)
                                                                  : geometry.RowHeight(index + 1)) < 1;
        const int hit = nextHidden && at > edge ? index + 1 : index;
        (columnHeads ? column : row) = hit;
        return hit == index ? kHitBorder : kHitHiddenBorder;
    }
    return kHitNothing;
}

// Phase 0 starts the drag, 1 follows the mouse and 2 finishes it. Subtracting the grab offset
// keeps the border from jumping: grabbed at 102 for an edge at 100, a mouse at 150 puts the border
// at 148.
void CKwbbView::DragBorder(int phase, const QPoint& point) {
    const bool rowBorder = m_ptHitCell.x() < 0;
    const int position = (rowBorder ? point.y() : point.x()) - m_nDragOffset;
    if (phase == 0) {
        m_doc.CloseTypingUndo();
        m_bCapture = true;
    }
    if (phase == 1) m_nDragBorder = position;
    ShowDragSize(phase);
    if (phase == 2) {
        // ApplyBorderDrag reads this member, so the final position is stored first and -1 only
        // afterwards.
        m_nDragBorder = position;
        ApplyBorderDrag();
        m_nDragBorder = -1;
    }
    RedrawAllPanes();
}

void CKwbbView::ShowDragSize(int phase) {
    if (!m_setStatusText) return;
    if (phase == 2) {
        m_setStatusText(0, {});
        return;
    }
    const CKwbbGeometry geometry = Geometry();
    const QPoint origin = ScrollPosition();
    const bool rowBorder = m_ptHitCell.x() < 0;
    const int start = rowBorder ? geometry.RowY(m_ptHitCell.y()) - origin.y()
                                : geometry.ColumnX(m_ptHitCell.x()) - origin.x();
    const double millimetres = (m_nDragBorder - start) / (geometry.Zoom() * bb::kScreenFactor * 0.01 * 10);
    const std::string length = FixedText(millimetres, 1) + "毫米";
    if (rowBorder)
        m_setStatusText(0, std::to_string(m_ptHitCell.y() + 1) + " 行高：" + length);
    else
        m_setStatusText(0, ColumnIndexToLetters(m_ptHitCell.x()) + " 栏宽：" + length);
}

void CKwbbView::ApplyBorderDrag() {
    CKwbbData& sheet = m_doc.m_dataMain;
    const std::vector<std::int32_t> oldWidths = sheet.aColWidth;
    const std::vector<std::int32_t> oldHeights = sheet.aRowHeight;
    const bool rowBorder = m_ptHitCell.x() < 0;
    std::vector<std::int32_t>& sizes = rowBorder ? sheet.aRowHeight : sheet.aColWidth;
    const int grabbed = rowBorder ? m_ptHitCell.y() : m_ptHitCell.x();
    if (grabbed < 0 || static_cast<std::size_t>(grabbed) >= sizes.size()) return;
    const QPoint origin = ScrollPosition();
    const auto startOf = [&](int index) {
        // The geometry is asked for anew on each call, since the loop below changes sizes in
        // between.
        const CKwbbGeometry geometry = Geometry();
        return rowBorder ? geometry.RowY(index) - origin.y() : geometry.ColumnX(index) - origin.x();
    };
    const auto shown = [&](int index) {
        const CKwbbGeometry geometry = Geometry();
        return rowBorder ? geometry.RowHeight(index) : geometry.ColumnWidth(index);
    };
    // A click without movement stops here, so the stored tenths are not rewritten through the
    // truncating conversion.
    if (m_nDragBorder - startOf(grabbed) == shown(grabbed)) return;
    std::int32_t size = 0;
    // With three columns of 50 pixels starting at 0, dragging column 2's border to 70 gives -30
    // there, so it closes, then 20 for column 1, which ends the loop.
    for (int index = grabbed; index >= 0; --index) {
        const int pixels = m_nDragBorder - startOf(index);
        if (pixels < 0) {
            sizes[static_cast<std::size_t>(index)] = 0;
            continue;
        }
        sizes[static_cast<std::size_t>(index)] = ToTenths(pixels, Geometry().Zoom());
        // The size stays 0 when the grabbed one was closed, and a whole selection then closes with
        // it.
        if (index == grabbed) size = sizes[static_cast<std::size_t>(index)];
        break;
    }
    // Inside a selection of whole rows (or columns) each of them takes the size.
    if (sheet.nSelMode == 2 && sheet.aAreas.empty()) {
        const int left = std::min(sheet.ptSelFrom.x, sheet.ptSelTo.x);
        const int right = std::max(sheet.ptSelFrom.x, sheet.ptSelTo.x);
        const int top = std::min(sheet.ptSelFrom.y, sheet.ptSelTo.y);
        const int bottom = std::max(sheet.ptSelFrom.y, sheet.ptSelTo.y);
        const bool wholeRows = left == 0 && right == sheet.nColNum - 1 && grabbed >= top && grabbed <= bottom;
        const bool wholeColumns =
            top == 0 && bottom == sheet.nRowNum - 1 && grabbed >= left && grabbed <= right;
        if (rowBorder && wholeRows)
            for (int r = top; r <= bottom; ++r)
                sizes[static_cast<std::size_t>(r)] = size;
        if (!rowBorder && wholeColumns)
            for (int c = left; c <= right; ++c)
                sizes[static_cast<std::size_t>(c)] = size;
    }
    UpdateScrollBars();
    EnsureCellVisible();
    CBbUndoEntry entry;
    if (m_doc.SaveSizeUndo(oldWidths, oldHeights, entry)) m_doc.PushUndo(entry, true, true, true);
}
