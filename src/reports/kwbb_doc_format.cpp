// Alignment presets and line presets on the selection: spans across columns or rows are laid over
// the target, and the grid points along its sides and inside take the chosen lines.
#include <algorithm>

#include "reports/kwbb_doc.h"

namespace {

// The two points may be any opposite corners: (5,2) and (1,7) give left 1, top 2, right 5, bottom
// 7. The loops below rely on left <= right and top <= bottom.
CBbRect Normalised(CBbPair a, CBbPair b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The target of the line commands: the normalised area in area mode, else the current cell, kept
// inside the sheet.
CBbRect BorderTarget(const CKwbbData& sheet) {
    // Needs at least one row and one column, since std::clamp is undefined when its upper bound
    // lies below its lower one. GetSelBorders and SetSelBorders return on an empty sheet before
    // they call this.
    CBbRect area = sheet.nSelMode == 2 ? Normalised(sheet.ptSelFrom, sheet.ptSelTo)
                                       : CBbRect{sheet.ptCur.x, sheet.ptCur.y, sheet.ptCur.x, sheet.ptCur.y};
    area.left = std::clamp(area.left, 0, sheet.nColNum - 1);
    // The lower bound is the left edge already clamped, so the area never turns inside out. With
    // 10 columns, 8..14 becomes 8..9 and 12..14 becomes 9..9.
    area.right = std::clamp(area.right, area.left, sheet.nColNum - 1);
    area.top = std::clamp(area.top, 0, sheet.nRowNum - 1);
    area.bottom = std::clamp(area.bottom, area.top, sheet.nRowNum - 1);
    return area;
}

// Clears the span the cell belongs to, walking the span's last column.
void ClearSpan(CKwbbData& sheet, int column, int row, bool horizontal, bool vertical) {
    const std::size_t index = sheet.CellIndex(column, row);
    if (index >= sheet.aAlign.size() || sheet.aAlign[index].x < 4 || (!horizontal && !vertical)) return;
    const int last = sheet.aAlignTo[index].x;
    // Without a vertical across value the span is one row high. Otherwise the ends stored in the
    // cell by SetOnArea give its rows.
    const int firstRow = sheet.aAlign[index].y < 4 ? row : sheet.aAlignFrom[index].y;
    const int lastRow = sheet.aAlign[index].y < 4 ? row : sheet.aAlignTo[index].y;
    for (int r = firstRow; r <= lastRow; ++r) {
        const std::size_t at = sheet.CellIndex(last, r);
        if (at >= sheet.aAlign.size()) continue;
        if (horizontal) sheet.aAlign[at].x = sheet.aAlignFrom[at].x = sheet.aAlignTo[at].x = 0;
        if (vertical) sheet.aAlign[at].y = sheet.aAlignFrom[at].y = sheet.aAlignTo[at].y = 0;
    }
}

// Runs before SetOnArea, because the ends of an old span are read from the cells themselves and
// SetOnArea writes over them.
void ClearSpans(CKwbbData& sheet, const CBbRect& area, bool horizontal, bool vertical) {
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c) {
            const std::size_t index = sheet.CellIndex(c, r);
            if (index >= sheet.aAlign.size()) continue;
            if ((horizontal && sheet.aAlign[index].x > 3) || (vertical && sheet.aAlign[index].y > 3))
                ClearSpan(sheet, c, r, horizontal, vertical);
        }
}

// Writes the presets for the chosen directions only; the other half of each pair stays as it was.
// A value above 3 is laid across the whole area, a value of 0 to 3 applies to each cell alone.
void SetOnArea(CKwbbData& sheet, const CBbRect& area, int h, int v, bool horizontal, bool vertical) {
    for (int r = area.top; r <= area.bottom; ++r)
        for (int c = area.left; c <= area.right; ++c) {
            const std::size_t index = sheet.CellIndex(c, r);
            // The three arrays are read with the same index, so all of them are grown to hold it
            // before any is written.
            for (auto* values : {&sheet.aAlign, &sheet.aAlignFrom, &sheet.aAlignTo})
                if (index >= values->size()) values->resize(index + 1);
            if (horizontal) {
                sheet.aAlign[index].x = h;
                // Each cell of a span carries both ends, so the span can be found from any of its
                // cells. With columns 2 to 5 and h = 4, all four columns get from 2 and to 5; with
                // h = 1 both ends are 0.
                sheet.aAlignFrom[index].x = h > 3 ? area.left : 0;
                sheet.aAlignTo[index].x = h > 3 ? area.right : 0;
            }
            if (vertical) {
                sheet.aAlign[index].y = v;
                sheet.aAlignFrom[index].y = v > 3 ? area.top : 0;
                sheet.aAlignTo[index].y = v > 3 ? area.bottom : 0;
            }
        }
}

}  // namespace

// Reports the alignment of the first cell of the selection and, for each direction, whether the
// rest agrees with it. An empty sheet gives zeros with both flags true.
void CKwbbDoc::GetSelAlignment(int& horizontal, int& vertical, bool& sameHorizontal, bool& sameVertical,
                               bool& severalAreas) const {
    const CKwbbData& sheet = m_dataMain;
    horizontal = vertical = 0;
    sameHorizontal = sameVertical = true;
    severalAreas = false;
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0) return;
    // Cells past the end of the array count as {0, 0}, so a sheet whose alignments were never set
    // reads as preset 0.
    const auto alignOf = [&](int c, int r) {
        const std::size_t index = sheet.CellIndex(c, r);
        return index < sheet.aAlign.size() ? sheet.aAlign[index] : CBbPair{};
    };
    if (sheet.nSelMode == 2 && !sheet.aAreas.empty()) severalAreas = true;
    if (sheet.nSelMode < 2) {
        const CBbPair pair = alignOf(sheet.ptCur.x, sheet.ptCur.y);
        horizontal = pair.x;
        vertical = pair.y;
        // For a single cell there is nothing to compare, so the flag tells instead whether the
        // value is a plain preset. An across value, 4 or more, gives false.
        sameHorizontal = horizontal <= 3;
        sameVertical = vertical <= 3;
        return;
    }
    // The compared values come from the cell where the current area was begun, which need not be
    // its top left corner. It is clamped because the stored selection may reach past the sheet.
    const CBbPair anchor{std::clamp(sheet.ptSelFrom.x, 0, sheet.nColNum - 1),
                         std::clamp(sheet.ptSelFrom.y, 0, sheet.nRowNum - 1)};
    const CBbPair first = alignOf(anchor.x, anchor.y);
    horizontal = first.x;
    vertical = first.y;
    // Both loops stop once neither direction agrees any more, as nothing can set a flag back to
    // true.
    for (const CBbRect& area : SelectedAreas())
        for (int r = area.top; r <= area.bottom && (sameHorizontal || sameVertical); ++r)
            for (int c = area.left; c <= area.right && (sameHorizontal || sameVertical); ++c) {
                const CBbPair pair = alignOf(c, r);
                if (pair.x != horizontal) sameHorizontal = false;
                if (pair.y != vertical) sameVertical = false;
            }
}

// Returns true when the alignment was written. A single cell returns false if nothing would
// change, whereas an area returns true without comparing old and new values.
bool CKwbbDoc::SetSelAlignment(int h, int v, bool applyH, bool applyV) {
    CKwbbData& sheet = m_dataMain;
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0) return false;
    if (sheet.nSelMode < 2) {
        const std::size_t index = sheet.CellIndex(sheet.ptCur.x, sheet.ptCur.y);
        if (index >= sheet.aAlign.size()) return false;
        const CBbPair old = sheet.aAlign[index];
        // An across value means nothing for one cell: its base value is kept.
        const CBbPair pair{applyH ? h % 4 : old.x, applyV ? v % 4 : old.y};
        if (pair == old) return false;
        // Must come before the new pair is stored: the old value in this cell is what shows that
        // it belongs to a span and where the span ends.
        ClearSpan(sheet, sheet.ptCur.x, sheet.ptCur.y, applyH, applyV);
        sheet.aAlign[index] = pair;
        sheet.aAlignFrom[index] = sheet.aAlignTo[index] = {};
        return true;
    }
    // With one area, across values are allowed, since there is a single rectangle for the span to
    // cover.
    if (sheet.aAreas.empty()) {
        const CBbRect area = Normalised(sheet.ptSelFrom, sheet.ptSelTo);
        ClearSpans(sheet, area, applyH, applyV);
        SetOnArea(sheet, area, h, v, applyH, applyV);
        return true;
    }
    // One across value cannot span separate areas, so the whole call is refused here, before any
    // area has been touched.
    if ((h > 3 && applyH) || (v > 3 && applyV)) return false;
    for (const CBbRect& area : SelectedAreas()) {
        ClearSpans(sheet, area, applyH, applyV);
        SetOnArea(sheet, area, h, v, applyH, applyV);
    }
    return true;
}

// Fills the state with the lines and back colour of the target and sets each apply flag only where
// the value is the same throughout. Passed back to SetSelBorders unchanged, it therefore leaves
// mixed lines alone. Several areas, or an empty sheet, give false and an untouched state.
bool CKwbbDoc::GetSelBorders(BorderChange& state) const {
    const CKwbbData& sheet = m_dataMain;
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0) return false;
    if (sheet.nSelMode == 2 && !sheet.aAreas.empty()) return false;
    const CBbRect area = BorderTarget(sheet);
    // Each grid point stores two lines: x is the vertical one going down from it, y the horizontal
    // one going right. Points missing from the arrays read as type 1 in the default grid colour.
    const auto line = [&](int c, int r, bool verticalLine, bool colour) {
        const std::size_t index = sheet.PointIndex(c, r);
        const std::vector<CBbPair>& values = colour ? sheet.aLineColor : sheet.aLineType;
        const CBbPair fallback =
            colour ? CBbPair{bb::kDefaultGridColor, bb::kDefaultGridColor} : CBbPair{1, 1};
        const CBbPair pair = index < values.size() ? values[index] : fallback;
        return verticalLine ? pair.x : pair.y;
    };
    const auto back = [&](int c, int r) {
        const std::size_t index = sheet.CellIndex(c, r);
        return index < sheet.aBackColor.size() ? sheet.aBackColor[index] : bb::kWhite;
    };
    // The order left, top, right, bottom is shared by the sides table and the side arrays of
    // BorderChange, so the three must change together.
    enum { kLeft, kTop, kRight, kBottom };
    // The right and bottom lines belong to the points one past the target. For columns 2 to 4 the
    // right side is stored at column 5, which is also the left line of the next cell.
    const struct {
        int c;
        int r;
        bool verticalLine;
    } sides[] = {{area.left, area.top, true},
                 {area.left, area.top, false},
                 {area.right + 1, area.bottom, true},
                 {area.right, area.bottom + 1, false}};
    for (int side = 0; side < 4; ++side) {
        state.sideTypes[side] = line(sides[side].c, sides[side].r, sides[side].verticalLine, false);
        state.sideColors[side] = line(sides[side].c, sides[side].r, sides[side].verticalLine, true);
        state.applySideTypes[side] = state.applySideColors[side] = true;
    }
    // The inner lines are read where the target has one: a horizontal one, else a vertical one.
    const bool innerRows = area.bottom > area.top;
    const bool innerColumns = area.right > area.left;
    // A single cell has no inner line, so its inner flags stay false; the comparison below then
    // never reaches the inner case either.
    state.applyInnerType = state.applyInnerColor = innerRows || innerColumns;
    state.innerType = 1;
    state.innerColor = bb::kDefaultGridColor;
    if (innerRows || innerColumns) {
        // For columns 2 to 4 and rows 1 to 3 the sample is the horizontal line at point (2, 2).
        // With row 1 alone it is the vertical line at point (3, 1).
        const int c = innerRows ? area.left : area.left + 1;
        const int r = innerRows ? area.top + 1 : area.top;
        state.innerType = line(c, r, !innerRows, false);
        state.innerColor = line(c, r, !innerRows, true);
    }
    state.backColor = back(area.left, area.top);
    state.applyBackColor = true;
    // A negative side means an inner line. Inner vertical and horizontal lines are held against
    // the same sample, so one that differs in either direction clears the inner flag.
    const auto compare = [&](int c, int r, bool verticalLine, int side) {
        const int type = line(c, r, verticalLine, false);
        const int colour = line(c, r, verticalLine, true);
        bool& sameType = side < 0 ? state.applyInnerType : state.applySideTypes[side];
        bool& sameColour = side < 0 ? state.applyInnerColor : state.applySideColors[side];
        if (type != (side < 0 ? state.innerType : state.sideTypes[side])) sameType = false;
        if (colour != (side < 0 ? state.innerColor : state.sideColors[side])) sameColour = false;
    };
    for (int r = area.top; r <= area.bottom + 1; ++r)
        for (int c = area.left; c <= area.right + 1; ++c) {
            // Both lines of the bottom right corner point lead out of the target, so the point is
            // passed over.
            if (c == area.right + 1 && r == area.bottom + 1) continue;
            if (r <= area.bottom)
                compare(c, r, true, c == area.left ? kLeft : c == area.right + 1 ? kRight : -1);
            if (c <= area.right)
                compare(c, r, false, r == area.top ? kTop : r == area.bottom + 1 ? kBottom : -1);
            if (r <= area.bottom && c <= area.right && back(c, r) != state.backColor)
                state.applyBackColor = false;
        }
    return true;
}

// Writes only the types and colours whose apply flag is set, walking the same grid points as
// GetSelBorders so that both agree on which line is a side and which is inner. It returns true
// once the target has been handled, even if no flag was set.
bool CKwbbDoc::SetSelBorders(const BorderChange& change) {
    CKwbbData& sheet = m_dataMain;
    if (sheet.nRowNum <= 0 || sheet.nColNum <= 0) return false;
    if (sheet.nSelMode == 2 && !sheet.aAreas.empty()) return false;
    const CBbRect area = BorderTarget(sheet);
    // There is one more point than cells in each direction, to hold the closing lines: 3 rows and
    // 4 columns need 4 * 5 = 20 points.
    const std::size_t points =
        static_cast<std::size_t>(sheet.nRowNum + 1) * static_cast<std::size_t>(sheet.nColNum + 1);
    // Taking the larger size means stored values are never cut off, and the new points get the
    // same defaults that GetSelBorders assumes for missing ones.
    sheet.aLineType.resize(std::max(sheet.aLineType.size(), points), {1, 1});
    sheet.aLineColor.resize(std::max(sheet.aLineColor.size(), points),
                            {bb::kDefaultGridColor, bb::kDefaultGridColor});
    const auto set = [&](int c, int r, bool verticalLine, int type, bool applyType, int colour,
                         bool applyColour) {
        const std::size_t index = sheet.PointIndex(c, r);
        // Both arrays hold at least this many points after the resize above, so the one test
        // covers the two of them.
        if (index >= points) return;
        std::int32_t& t = verticalLine ? sheet.aLineType[index].x : sheet.aLineType[index].y;
        std::int32_t& k = verticalLine ? sheet.aLineColor[index].x : sheet.aLineColor[index].y;
        if (applyType) t = type;
        if (applyColour) k = colour;
    };
    enum { kLeft, kTop, kRight, kBottom };
    for (int r = area.top; r <= area.bottom + 1; ++r)
        for (int c = area.left; c <= area.right + 1; ++c) {
            if (c == area.right + 1 && r == area.bottom + 1) continue;
            // The vertical line down from the point, inside the target's rows.
            if (r <= area.bottom) {
                // The left test comes first, then the right. For columns 2 to 4, column 2 is the
                // left side, column 5 the right side, and columns 3 and 4 are inner lines.
                const int side = c == area.left ? kLeft : c == area.right + 1 ? kRight : -1;
                if (side >= 0)
                    set(c, r, true, change.sideTypes[side], change.applySideTypes[side],
                        change.sideColors[side], change.applySideColors[side]);
                else
                    set(c, r, true, change.innerType, change.applyInnerType, change.innerColor,
                        change.applyInnerColor);
            }
            // The horizontal line right from the point, inside the target's columns.
            if (c <= area.right) {
                const int side = r == area.top ? kTop : r == area.bottom + 1 ? kBottom : -1;
                if (side >= 0)
                    set(c, r, false, change.sideTypes[side], change.applySideTypes[side],
                        change.sideColors[side], change.applySideColors[side]);
                else
                    set(c, r, false, change.innerType, change.applyInnerType, change.innerColor,
                        change.applyInnerColor);
            }
        }
    if (change.applyBackColor) {
        // The back colour goes by cells rather than points, so this size has no extra row or
        // column. New entries are white, as GetSelBorders reads missing ones.
        const std::size_t cells =
            static_cast<std::size_t>(sheet.nRowNum) * static_cast<std::size_t>(sheet.nColNum);
        sheet.aBackColor.resize(std::max(sheet.aBackColor.size(), cells), bb::kWhite);
        for (int r = area.top; r <= area.bottom; ++r)
            for (int c = area.left; c <= area.right; ++c)
                sheet.aBackColor[sheet.CellIndex(c, r)] = change.backColor;
    }
    return true;
}
