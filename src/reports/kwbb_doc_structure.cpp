// Inserting rows and columns into the mother table: every per-cell and per-point array grows in step,
// spans across rows or columns stretch over the inserted ones.
#include <algorithm>
#include <type_traits>

#include "reports/kwbb_doc.h"

namespace {

// These values serve where a new row or column has no neighbour to copy from, and pad arrays
// shorter than the sheet's counts.
constexpr std::int32_t kNewRowHeight = 70;
constexpr std::int32_t kNewColumnWidth = 300;
constexpr CBbPair kNewLineTypes{1, 1};
constexpr CBbPair kNewLineColours{bb::kDefaultGridColor, bb::kDefaultGridColor};

template <class T>
void Fit(std::vector<T>& values, std::size_t size, const T& filler) {
    values.resize(size, filler);
}

// Makes every array of the sheet as long as its counts say.
void FitArrays(CKwbbData& sheet) {
    const auto cells = static_cast<std::size_t>(std::max(sheet.nRowNum, 0)) *
                       static_cast<std::size_t>(std::max(sheet.nColNum, 0));
    // Lines belong to grid points, not cells, and there is one more point than cells each way: 2
    // rows of 3 columns have 6 cells but 3 * 4 = 12 points.
    const auto points = static_cast<std::size_t>(std::max(sheet.nRowNum, 0) + 1) *
                        static_cast<std::size_t>(std::max(sheet.nColNum, 0) + 1);
    Fit(sheet.aCells, cells, std::string());
    Fit(sheet.aBackColor, cells, bb::kWhite);
    Fit(sheet.aAlign, cells, CBbPair{});
    Fit(sheet.aAlignFrom, cells, CBbPair{});
    Fit(sheet.aAlignTo, cells, CBbPair{});
    Fit(sheet.aNumFormat, cells, CBbPair{2, 2});
    Fit(sheet.aLineType, points, kNewLineTypes);
    Fit(sheet.aLineColor, points, kNewLineColours);
    Fit(sheet.aRowHeight, static_cast<std::size_t>(std::max(sheet.nRowNum, 0)), kNewRowHeight);
    Fit(sheet.aColWidth, static_cast<std::size_t>(std::max(sheet.nColNum, 0)), kNewColumnWidth);
}

// Inserts `count` copies of values[from] (or the filler without a model) at `at`.
template <class T>
void InsertCopies(std::vector<T>& values, std::size_t at, int count, std::ptrdiff_t from, const T& filler) {
    // The model is copied out before the insert, which moves elements and may reallocate the
    // vector, so a reference into it would not stay good.
    const T value = from >= 0 && static_cast<std::size_t>(from) < values.size()
                        ? values[static_cast<std::size_t>(from)]
                        : filler;
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count), value);
}

bool IsEmpty(const CKwbbData& sheet) {
    return sheet.nRowNum <= 0 || sheet.nColNum <= 0;
}

// A sheet's first rows and columns settle its default fixed ones: a small table keeps a body to print.
void FitFixedOnceFilled(CKwbbData& sheet, bool wasEmpty) {
    // Takes effect at the insert that gives the sheet its first cell. After 5 rows are put into a
    // blank sheet it still counts as empty; inserting 4 columns next calls FitDefaultFixed.
    if (wasEmpty && !IsEmpty(sheet)) sheet.FitDefaultFixed();
}

}  // namespace

// Adds `count` rows in front of row `start`, or at the end if `start` lies outside the sheet. They
// copy height, lines, alignment, spans and background from a model row, but not texts or number
// formats. Positions are worked out from the old counts, so nRowNum is raised only after the last
// array has grown. No undo step is recorded here: PushStructureUndo needs a copy of the sheet
// taken before the change.
void CKwbbDoc::InsertRows(int start, int count) {
    CKwbbData& sheet = m_dataMain;
    if (count <= 0) return;
    const bool wasEmpty = IsEmpty(sheet);
    FitArrays(sheet);
    const int rows = sheet.nRowNum;
    const int columns = sheet.nColNum;
    if (start < 0 || start > rows) start = rows;
    // The model is the row now at `start`, or the last row when appending; in a sheet without rows
    // it is -1 and the fillers are used.
    const int model = start < rows ? start : rows - 1;
    if (rows > 0) {
        for (std::size_t i = 0; i < sheet.aAlign.size(); ++i) {
            // A value above 3 marks a cell in a span across rows. Spans are stretched before the
            // rows are copied, so the copies already carry the new bounds. With 2 rows inserted at
            // row 3, a span over rows 2 to 4 becomes 2 to 6, one over 3 to 5 becomes 3 to 7, and
            // one over 4 to 5 moves to 6 to 7.
            if (sheet.aAlign[i].y <= 3) continue;
            if (sheet.aAlignFrom[i].y > model) sheet.aAlignFrom[i].y += count;
            if (sheet.aAlignTo[i].y >= model) sheet.aAlignTo[i].y += count;
        }
    }
    InsertCopies(sheet.aRowHeight, static_cast<std::size_t>(start), count, model, kNewRowHeight);
    // A new row's top line copies the model row's top line; the sheet's bottom line stays last.
    const auto gridWidth = static_cast<std::size_t>(columns + 1);
    // With 3 columns and model row 1, gridWidth is 4 and gridAt is 8: points 8 to 11 are copied
    // from 4 to 7, which lie ahead of the insertion and so do not move.
    const std::size_t gridAt = static_cast<std::size_t>(model + 1) * gridWidth;
    for (int n = 0; n < count; ++n) {
        for (std::size_t c = 0; c < gridWidth; ++c) {
            const std::ptrdiff_t from =
                model >= 0 ? static_cast<std::ptrdiff_t>(static_cast<std::size_t>(model) * gridWidth + c)
                           : -1;
            InsertCopies(sheet.aLineType, gridAt + c, 1, from, kNewLineTypes);
            InsertCopies(sheet.aLineColor, gridAt + c, 1, from, kNewLineColours);
        }
    }
    // The copies of the model row's cells go in at the start: the same as after the model row.
    const auto width = static_cast<std::size_t>(columns);
    const auto at = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(start) * width);
    const auto insertRows = [&](auto& values, const auto& filler) {
        using Value = std::decay_t<decltype(filler)>;
        // The row is put together once, before an insert can move the model row away from its
        // index.
        std::vector<Value> row(width, filler);
        if (model >= 0)
            for (std::size_t c = 0; c < width; ++c)
                row[c] = values[static_cast<std::size_t>(model) * width + c];
        for (int n = 0; n < count; ++n)
            values.insert(values.begin() + at, row.begin(), row.end());
    };
    insertRows(sheet.aBackColor, bb::kWhite);
    insertRows(sheet.aAlign, CBbPair{});
    insertRows(sheet.aAlignFrom, CBbPair{});
    insertRows(sheet.aAlignTo, CBbPair{});
    const std::size_t cells = width * static_cast<std::size_t>(count);
    // New cells start with no text and the default number format, whatever the model row holds.
    sheet.aNumFormat.insert(sheet.aNumFormat.begin() + at, cells, CBbPair{2, 2});
    sheet.aCells.insert(sheet.aCells.begin() + at, cells, std::string());
    sheet.nRowNum += count;
    FitFixedOnceFilled(sheet, wasEmpty);
}

// Does for columns what InsertRows does for rows, with the same rules for `start`, the model and
// the spans. As the arrays are stored row by row, a new column needs an insert in each row instead
// of one block.
void CKwbbDoc::InsertCols(int start, int count) {
    CKwbbData& sheet = m_dataMain;
    if (count <= 0) return;
    const bool wasEmpty = IsEmpty(sheet);
    FitArrays(sheet);
    const int rows = sheet.nRowNum;
    const int columns = sheet.nColNum;
    if (start < 0 || start > columns) start = columns;
    const int model = start < columns ? start : columns - 1;
    if (columns > 0) {
        for (std::size_t i = 0; i < sheet.aAlign.size(); ++i) {
            if (sheet.aAlign[i].x <= 3) continue;
            if (sheet.aAlignFrom[i].x > model) sheet.aAlignFrom[i].x += count;
            if (sheet.aAlignTo[i].x >= model) sheet.aAlignTo[i].x += count;
        }
    }
    InsertCopies(sheet.aColWidth, static_cast<std::size_t>(start), count, model, kNewColumnWidth);
    // Grid rows from the last, so that earlier positions stay valid.
    const auto gridWidth = static_cast<std::size_t>(columns + 1);
    for (int g = rows; g >= 0; --g) {
        const std::size_t row = static_cast<std::size_t>(g) * gridWidth;
        const std::ptrdiff_t from =
            model >= 0 ? static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(model)) : -1;
        // New points go right behind the model column's point, so the sheet's right-hand line
        // stays last in its grid row.
        const std::size_t at = row + static_cast<std::size_t>(model + 1);
        InsertCopies(sheet.aLineType, at, count, from, kNewLineTypes);
        InsertCopies(sheet.aLineColor, at, count, from, kNewLineColours);
    }
    const auto width = static_cast<std::size_t>(columns);
    // Again from the last row up: `row` is computed from the old width, which no longer fits the
    // rows behind an insert.
    for (int r = rows - 1; r >= 0; --r) {
        const std::size_t row = static_cast<std::size_t>(r) * width;
        const std::size_t at = row + static_cast<std::size_t>(start);
        const std::ptrdiff_t from =
            model >= 0 ? static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(model)) : -1;
        InsertCopies(sheet.aBackColor, at, count, from, bb::kWhite);
        InsertCopies(sheet.aAlign, at, count, from, CBbPair{});
        InsertCopies(sheet.aAlignFrom, at, count, from, CBbPair{});
        InsertCopies(sheet.aAlignTo, at, count, from, CBbPair{});
        sheet.aNumFormat.insert(sheet.aNumFormat.begin() + static_cast<std::ptrdiff_t>(at),
                                static_cast<std::size_t>(count), CBbPair{2, 2});
        sheet.aCells.insert(sheet.aCells.begin() + static_cast<std::ptrdiff_t>(at),
                            static_cast<std::size_t>(count), std::string());
    }
    sheet.nColNum += count;
    FitFixedOnceFilled(sheet, wasEmpty);
}

namespace {

// Erases `count` runs of `run` values, the first at `at`, each following run `stride` further on
// (the runs are taken from the last, so earlier positions stay valid).
template <class T>
void EraseRuns(std::vector<T>& values, std::size_t at, std::size_t run, std::size_t stride,
               std::size_t count) {
    // To remove column 1 from 2 rows of 3 columns, at is 1, run 1, stride 3 and count 2: index 4
    // is erased first, then index 1. Stride 0 with count 1 takes out a single block.
    for (std::size_t n = count; n-- > 0;) {
        const std::size_t from = at + n * stride;
        if (from >= values.size()) continue;
        const std::size_t to = std::min(from + run, values.size());
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(from),
                     values.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

// A span coordinate after `count` columns (or rows) from `first` went: a start or end behind the gap
// moves back, one inside it goes to the gap's edge.
void ShiftSpan(std::int32_t& start, std::int32_t& end, int first, int count) {
    // With columns 3 and 4 gone, a span 2 to 6 becomes 2 to 4 and a span 4 to 7 becomes 3 to 5.
    // One lying wholly in the gap, 3 to 4, ends up as 3 to 2: its start is behind its end, which
    // DeleteRowsCols reads as no span.
    const int after = first + count;
    if (start >= after)
        start -= count;
    else if (start >= first)
        start = first;
    if (end >= after)
        end -= count;
    else if (end >= first)
        end = first - 1;
}

// A coordinate after the gap closed: inside goes to the gap's first index, behind moves back; then
// kept inside the sheet.
std::int32_t ShiftPoint(std::int32_t value, int first, int count, int size) {
    if (value >= first + count)
        value -= count;
    else if (value >= first)
        value = first;
    // `size` is the count after the deletion. The upper bound is held at 0 for an emptied sheet,
    // because std::clamp needs it not to be below the lower one.
    return std::clamp(value, 0, std::max(size - 1, 0));
}

}  // namespace

// Removes `c` columns from column `a` on and `d` rows from row `b` on; one of the counts may be 0.
// Rows go first, then columns within the remaining rows; after that the spans, current cell and
// selection are brought in line with the smaller sheet.
void CKwbbDoc::DeleteRowsCols(int a, int b, int c, int d) {
    CKwbbData& sheet = m_dataMain;
    if (c < 0 || d < 0 || (c == 0 && d == 0) || a < 0 || b < 0) return;
    if (a >= sheet.nColNum && b >= sheet.nRowNum) return;
    // A block reaching past the sheet's edge is refused whole, not trimmed, before anything has
    // changed.
    if ((c > 0 && a + c > sheet.nColNum) || (d > 0 && b + d > sheet.nRowNum)) return;
    FitArrays(sheet);
    const auto columns = static_cast<std::size_t>(sheet.nColNum);
    const auto gridWidth = columns + 1;
    const auto eachCellArray = [&](auto erase) {
        erase(sheet.aCells);
        erase(sheet.aAlign);
        erase(sheet.aAlignFrom);
        erase(sheet.aAlignTo);
        erase(sheet.aBackColor);
        erase(sheet.aNumFormat);
    };
    if (d > 0) {
        const auto rowsGone = static_cast<std::size_t>(d);
        const auto at = static_cast<std::size_t>(b) * columns;
        eachCellArray([&](auto& values) { EraseRuns(values, at, columns * rowsGone, 0, 1); });
        // The top lines of the deleted rows go; the line below the block becomes its neighbour's top.
        const auto gridAt = static_cast<std::size_t>(b) * gridWidth;
        EraseRuns(sheet.aLineType, gridAt, gridWidth * rowsGone, 0, 1);
        EraseRuns(sheet.aLineColor, gridAt, gridWidth * rowsGone, 0, 1);
        EraseRuns(sheet.aRowHeight, static_cast<std::size_t>(b), rowsGone, 0, 1);
        sheet.nRowNum -= d;
    }
    if (c > 0) {
        // nRowNum has already dropped by the deleted rows, so only the rows left are visited; the
        // stride is still the old column count.
        const auto rows = static_cast<std::size_t>(sheet.nRowNum);
        const auto gone = static_cast<std::size_t>(c);
        eachCellArray(
            [&](auto& values) { EraseRuns(values, static_cast<std::size_t>(a), gone, columns, rows); });
        EraseRuns(sheet.aLineType, static_cast<std::size_t>(a), gone, gridWidth, rows + 1);
        EraseRuns(sheet.aLineColor, static_cast<std::size_t>(a), gone, gridWidth, rows + 1);
        EraseRuns(sheet.aColWidth, static_cast<std::size_t>(a), gone, 0, 1);
        sheet.nColNum -= c;
    }
    for (std::size_t i = 0; i < sheet.aAlign.size(); ++i) {
        CBbPair& align = sheet.aAlign[i];
        CBbPair& from = sheet.aAlignFrom[i];
        CBbPair& to = sheet.aAlignTo[i];
        if (align.x > 3 && c > 0) ShiftSpan(from.x, to.x, a, c);
        if (align.y > 3 && d > 0) ShiftSpan(from.y, to.y, b, d);
        // A span of one column (or row) is an ordinary cell again.
        if (align.x > 3 && from.x >= to.x) {
            // The remainder by 4 takes the span mark off and keeps the value below it: 6 becomes
            // 2.
            align.x %= 4;
            from.x = to.x = 0;
        }
        if (align.y > 3 && from.y >= to.y) {
            align.y %= 4;
            from.y = to.y = 0;
        }
    }
    for (CBbPair* point : {&sheet.ptCur, &sheet.ptSelFrom, &sheet.ptSelTo}) {
        if (c > 0) point->x = ShiftPoint(point->x, a, c, sheet.nColNum);
        if (d > 0) point->y = ShiftPoint(point->y, b, d, sheet.nRowNum);
        // Both axes are clamped again, since ShiftPoint ran only for an axis that lost something.
        point->x = std::clamp(point->x, 0, std::max(sheet.nColNum - 1, 0));
        point->y = std::clamp(point->y, 0, std::max(sheet.nRowNum - 1, 0));
    }
    sheet.nSelMode = 0;
    sheet.aAreas.clear();
    sheet.nCaret = sheet.nTextSelFrom = sheet.nTextSelTo = 0;
}

// Reports the selected block, or the current cell alone unless nSelMode is 2, with the width of
// its first column and the height of its first row. The two flags are only cleared here, when a
// column or row differs from that first one.
CKwbbDoc::SizeRange CKwbbDoc::GetSizeRange() const {
    const CKwbbData& sheet = m_dataMain;
    SizeRange range;
    const CBbPair from = sheet.nSelMode == 2 ? sheet.ptSelFrom : sheet.ptCur;
    const CBbPair to = sheet.nSelMode == 2 ? sheet.ptSelTo : sheet.ptCur;
    const auto last = [](int size) { return std::max(size - 1, 0); };
    range.area = {std::clamp(std::min(from.x, to.x), 0, last(sheet.nColNum)),
                  std::clamp(std::min(from.y, to.y), 0, last(sheet.nRowNum)),
                  std::clamp(std::max(from.x, to.x), 0, last(sheet.nColNum)),
                  std::clamp(std::max(from.y, to.y), 0, last(sheet.nRowNum))};
    const auto at = [](const std::vector<std::int32_t>& sizes, int i) {
        return i >= 0 && static_cast<std::size_t>(i) < sizes.size() ? sizes[static_cast<std::size_t>(i)] : 0;
    };
    range.width = at(sheet.aColWidth, range.area.left);
    range.height = at(sheet.aRowHeight, range.area.top);
    for (int c = range.area.left; c <= range.area.right; ++c)
        if (at(sheet.aColWidth, c) != range.width) range.sameWidth = false;
    for (int r = range.area.top; r <= range.area.bottom; ++r)
        if (at(sheet.aRowHeight, r) != range.height) range.sameHeight = false;
    return range;
}

// Writes one width, one height or both over the area, both edges included, whichever corner comes
// first. No undo step is recorded here; SaveSizeUndo builds one from copies of the size arrays
// taken before the change.
void CKwbbDoc::ApplyRowColSize(const CBbRect& area, int width, int height, bool applyWidths,
                               bool applyHeights) {
    CKwbbData& sheet = m_dataMain;
    const auto write = [](std::vector<std::int32_t>& sizes, int first, int last, int value) {
        for (int i = std::max(first, 0); i <= last; ++i) {
            if (static_cast<std::size_t>(i) >= sizes.size()) sizes.resize(static_cast<std::size_t>(i) + 1, 0);
            sizes[static_cast<std::size_t>(i)] = value;
        }
    };
    if (applyWidths)
        write(sheet.aColWidth, std::min(area.left, area.right), std::max(area.left, area.right), width);
    if (applyHeights)
        write(sheet.aRowHeight, std::min(area.top, area.bottom), std::max(area.top, area.bottom), height);
}
