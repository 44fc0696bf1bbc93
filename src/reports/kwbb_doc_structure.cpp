// Inserting rows and columns into the mother table: every per-cell and per-point array grows in step,
// spans across rows or columns stretch over the inserted ones.
#include <algorithm>
#include <type_traits>

#include "reports/kwbb_doc.h"

namespace {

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
    const T value = from >= 0 && static_cast<std::size_t>(from) < values.size()
                        ? values[static_cast<std::size_t>(from)]
                        : filler;
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::size_t>(count), value);
}

}  // namespace

void CKwbbDoc::InsertRows(int start, int count) {
    CKwbbData& sheet = m_dataMain;
    if (count <= 0) return;
    FitArrays(sheet);
    const int rows = sheet.nRowNum;
    const int columns = sheet.nColNum;
    if (start < 0 || start > rows) start = rows;
    const int model = start < rows ? start : rows - 1;
    if (rows > 0) {
        for (std::size_t i = 0; i < sheet.aAlign.size(); ++i) {
            if (sheet.aAlign[i].y <= 3) continue;
            if (sheet.aAlignFrom[i].y > model) sheet.aAlignFrom[i].y += count;
            if (sheet.aAlignTo[i].y >= model) sheet.aAlignTo[i].y += count;
        }
    }
    InsertCopies(sheet.aRowHeight, static_cast<std::size_t>(start), count, model, kNewRowHeight);
    // A new row's top line copies the model row's top line; the sheet's bottom line stays last.
    const auto gridWidth = static_cast<std::size_t>(columns + 1);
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
    sheet.aNumFormat.insert(sheet.aNumFormat.begin() + at, cells, CBbPair{2, 2});
    sheet.aCells.insert(sheet.aCells.begin() + at, cells, std::string());
    sheet.nRowNum += count;
}

void CKwbbDoc::InsertCols(int start, int count) {
    CKwbbData& sheet = m_dataMain;
    if (count <= 0) return;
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
        const std::size_t at = row + static_cast<std::size_t>(model + 1);
        InsertCopies(sheet.aLineType, at, count, from, kNewLineTypes);
        InsertCopies(sheet.aLineColor, at, count, from, kNewLineColours);
    }
    const auto width = static_cast<std::size_t>(columns);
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
}
