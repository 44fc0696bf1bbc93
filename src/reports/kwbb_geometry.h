#pragma once
// Where the cells of a report sheet lie on the screen: sizes in tenths of a millimetre become pixels
// at the sheet's zoom, each column and row truncated by itself and the truncated sizes summed, so that
// positions never drift from what is drawn. Positions are sheet pixels: the headers' band included,
// the sheet's top-left corner at (0, 0).
#include <QRect>

#include "reports/kwbb_data.h"

namespace bb {
// Screen pixels per tenth of a millimetre, whatever the display reports.
inline constexpr double kScreenFactor = 0.379147;
}  // namespace bb

class CKwbbGeometry {
  public:
    // `rowHeader` and `columnHeader`: whether this pane shows them (first pane column or row).
    explicit CKwbbGeometry(const CKwbbData& sheet, bool rowHeader = true, bool columnHeader = true,
                           double factorX = bb::kScreenFactor, double factorY = bb::kScreenFactor);

    int Zoom() const;
    // Sizes at this percentage instead of the sheet's zoom (the print scale on paper).
    void SetZoom(int zoom) { zoom_ = zoom; }
    int ColumnWidth(int column) const;
    int RowHeight(int row) const;
    int HeaderWidth() const;
    int HeaderHeight() const;
    // Columns or rows of -1 contribute no size.
    int ColumnX(int column) const;
    int RowY(int row) const;
    QRect CellRect(int column, int row) const;
    // The column whose right edge first reaches the position (the last column at most).
    int ColumnAtScrollPos(int position) const;
    int RowAtScrollPos(int position) const;
    // The column under an x of the sheet: -1 left of the first, the column count right of the last.
    int ColumnAt(int x) const;
    int RowAt(int y) const;

  private:
    const CKwbbData& sheet_;
    bool rowHeader_;
    bool columnHeader_;
    double factorX_;
    double factorY_;
    int zoom_ = 0;
};
