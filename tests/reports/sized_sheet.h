#pragma once
// Report sheets of a given size for the report tests and the report benchmark (no test framework
// needed).
#include <string>

#include "reports/kwbb_data.h"

namespace test {

// A sheet of the given size with every array sized to its defaults (the year file's defaults) and
// empty cells.
inline CKwbbData SizedSheet(int rows, int columns) {
    CKwbbData sheet;
    sheet.nRowNum = rows;
    sheet.nColNum = columns;
    const auto cells = static_cast<std::size_t>(rows * columns);
    const auto points = static_cast<std::size_t>((rows + 1) * (columns + 1));
    sheet.aLineType.assign(points, {1, 1});
    sheet.aLineColor.assign(points, {0, 0});
    sheet.aBackColor.assign(cells, bb::kWhite);
    sheet.aAlign.assign(cells, {});
    sheet.aAlignFrom.assign(cells, {});
    sheet.aAlignTo.assign(cells, {});
    sheet.aNumFormat.assign(cells, {2, 2});
    sheet.aRowHeight.assign(static_cast<std::size_t>(rows), 70);
    sheet.aColWidth.assign(static_cast<std::size_t>(columns), 300);
    sheet.aCells.assign(cells, "");
    return sheet;
}

}  // namespace test
