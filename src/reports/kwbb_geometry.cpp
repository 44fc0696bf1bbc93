/*
 * Converts the stored sizes of a sheet into pixels and finds the column or row at a pixel.
 * ColumnWidth and RowHeight scale one size each, and positions, rectangles and hit tests add these
 * up from the first column or row on each call. The sheet is held by reference, so it must outlive
 * this object, and changed sizes show at once.
 */
#include "reports/kwbb_geometry.h"

namespace {

int Scaled(std::int32_t size, int zoom, double factor) {
    // The cast cuts the fraction: 250 at zoom 100 and factor 0.379147 is 94.79, so 94 pixels.
    return static_cast<int>(static_cast<double>(size) * zoom * factor * 0.01);
}

}  // namespace

CKwbbGeometry::CKwbbGeometry(const CKwbbData& sheet, bool rowHeader, bool columnHeader, double factorX,
                             double factorY)
    : sheet_(sheet),
      rowHeader_(rowHeader),
      columnHeader_(columnHeader),
      factorX_(factorX),
      factorY_(factorY) {}

int CKwbbGeometry::Zoom() const {
    // SetZoom(0) goes back to the sheet's own zoom.
    if (zoom_ > 0) return zoom_;
    return sheet_.nScrFact > 0 ? sheet_.nScrFact : 100;
}

int CKwbbGeometry::ColumnWidth(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= sheet_.aColWidth.size()) return 0;
    return Scaled(sheet_.aColWidth[static_cast<std::size_t>(column)], Zoom(), factorX_);
}

int CKwbbGeometry::RowHeight(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= sheet_.aRowHeight.size()) return 0;
    return Scaled(sheet_.aRowHeight[static_cast<std::size_t>(row)], Zoom(), factorY_);
}

int CKwbbGeometry::HeaderWidth() const {
    return rowHeader_ ? Zoom() * 30 / 100 : 0;
}

int CKwbbGeometry::HeaderHeight() const {
    return columnHeader_ ? Zoom() * 20 / 100 : 0;
}

int CKwbbGeometry::ColumnX(int column) const {
    int x = HeaderWidth();
    for (int c = 0; c < column; ++c)
        x += ColumnWidth(c);
    return x;
}

int CKwbbGeometry::RowY(int row) const {
    int y = HeaderHeight();
    for (int r = 0; r < row; ++r)
        y += RowHeight(r);
    return y;
}

QRect CKwbbGeometry::CellRect(int column, int row) const {
    return QRect(ColumnX(column), RowY(row), ColumnWidth(column), RowHeight(row));
}

int CKwbbGeometry::ColumnAtScrollPos(int position) const {
    int right = 0;
    for (int c = 0; c < sheet_.nColNum; ++c) {
        right += ColumnWidth(c);
        // Scroll positions leave out the header, and an edge belongs to the column it closes: with
        // widths of 50, position 50 gives column 0 and 51 gives column 1.
        if (right >= position) return c;
    }
    return sheet_.nColNum > 0 ? sheet_.nColNum - 1 : 0;
}

int CKwbbGeometry::RowAtScrollPos(int position) const {
    int bottom = 0;
    for (int r = 0; r < sheet_.nRowNum; ++r) {
        bottom += RowHeight(r);
        if (bottom >= position) return r;
    }
    return sheet_.nRowNum > 0 ? sheet_.nRowNum - 1 : 0;
}

int CKwbbGeometry::ColumnAt(int x) const {
    int left = HeaderWidth();
    if (x < left) return -1;
    for (int c = 0; c < sheet_.nColNum; ++c) {
        left += ColumnWidth(c);
        // Here an edge belongs to the next column: header 30 and width 50 make x 80 column 1.
        if (x < left) return c;
    }
    return sheet_.nColNum;
}

int CKwbbGeometry::RowAt(int y) const {
    int top = HeaderHeight();
    if (y < top) return -1;
    for (int r = 0; r < sheet_.nRowNum; ++r) {
        top += RowHeight(r);
        if (y < top) return r;
    }
    return sheet_.nRowNum;
}
