/*
 * Resets, copies, limits and compares report sheets, and exchanges cell texts between them. Cells
 * and grid points lie row by row in flat vectors, so nRowNum and nColNum must agree with those
 * vectors before an index is used. DiffText and PasteText share one tab-separated block format:
 * the first describes how to turn one sheet's texts into another's, the second applies such a
 * block and answers the one that undoes it. Copying leaves the variable table out, so code that
 * needs the variables has to copy varTable itself.
 */
#include "reports/kwbb_data.h"

#include <algorithm>

#include "core/measure_text.h"

// Yields one layer more than there are separators, keeping empty ones so that layer numbers stay
// fixed: "a", two separators and "b" give "a", "" and "b".
std::vector<std::string> SplitCellLayers(std::string_view cell) {
    std::vector<std::string> layers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = cell.find(bb::kLayerSeparator, start);
        // After a trailing separator `start` equals the cell's length, which substr accepts, so
        // the last layer comes out empty instead of throwing.
        layers.emplace_back(cell.substr(start, end == std::string_view::npos ? cell.npos : end - start));
        if (end == std::string_view::npos) return layers;
        start = end + 1;
    }
}

// A negative layer number also answers the empty string, so a missing layer and an empty one look
// the same to the caller.
std::string CellLayer(std::string_view cell, int layer) {
    const std::vector<std::string> layers = SplitCellLayers(cell);
    return layer >= 0 && static_cast<std::size_t>(layer) < layers.size() ? layers[layer] : std::string();
}

CKwbbData::CKwbbData() {
    SetDefaults();
}

// The new sheet's variable table is default-constructed, because Assign does not touch it.
CKwbbData::CKwbbData(const CKwbbData& other) {
    Assign(other);
}

CKwbbData& CKwbbData::operator=(const CKwbbData& other) {
    if (this != &other) Assign(other);
    return *this;
}

void CKwbbData::SetDefaults() {
    sName.clear();
    srptNo.clear();
    sExtraText.clear();
    sNa.clear();
    sCopyRight = bb::kCopyRight;
    sWritePsd.clear();
    sReadPsd.clear();
    nLpFact = 100;
    nScrFact = 100;
    rectBound = {200, 250, 200, 200};
    // Also the mark by which FitDefaultFixed recognises a set-up nobody has changed.
    rectStatic = bb::kDefaultFixed;
    sizePaper = {2100, 2970};
    nPrintMode = 0;
    ptCur = ptSelFrom = ptSelTo = {};
    nEditFirst = nCaret = nSelMode = nTextSelFrom = nTextSelTo = 0;
    nRowNum = nColNum = 0;
    // An empty sheet has exactly one grid point; arrays left from an earlier size would break the
    // sizes every reader relies on.
    aRowHeight.clear();
    aColWidth.clear();
    aBackColor.clear();
    aAlign.clear();
    aAlignFrom.clear();
    aAlignTo.clear();
    aNumFormat.clear();
    aCells.clear();
    aColBreaks.clear();
    aRowBreaks.clear();
    aAreas.clear();
    aLineType.assign(1, CBbPair{1, 1});
    aLineColor.assign(1, CBbPair{bb::kDefaultGridColor, bb::kDefaultGridColor});
    varTable.Clear();
}

namespace {

// Leading and trailing fixed counts cut down to leave at least one body line of `count`.
void FitFixed(std::int32_t& leading, std::int32_t& trailing, std::int32_t count) {
    // The trailing count is cut first, against what the leading one leaves. With leading 2,
    // trailing 1 and count 3, `most` is 2, so trailing becomes 0 and leading stays 2; with count
    // 2, leading drops to 1 as well. A count of 0 or 1 leaves both at 0.
    const std::int32_t most = std::max(count - 1, 0);
    trailing = std::min(trailing, std::max(most - leading, 0));
    leading = std::min(leading, most - trailing);
}

}  // namespace

void CKwbbData::FitDefaultFixed() {
    // The comparison covers all four values at once. Once a small sheet has had them cut they no
    // longer equal the default, so a later call does not raise them again when the sheet has
    // grown.
    if (rectStatic != bb::kDefaultFixed) return;
    FitFixed(rectStatic.left, rectStatic.right, nColNum);
    FitFixed(rectStatic.top, rectStatic.bottom, nRowNum);
}

// The fields are listed by hand: a new member must be added here too, or copies and assignments
// silently lose it.
void CKwbbData::Assign(const CKwbbData& other) {
    sName = other.sName;
    srptNo = other.srptNo;
    sExtraText = other.sExtraText;
    sNa = other.sNa;
    sCopyRight = other.sCopyRight;
    sWritePsd = other.sWritePsd;
    sReadPsd = other.sReadPsd;
    nRowNum = other.nRowNum;
    nColNum = other.nColNum;
    aCells = other.aCells;
    aLineType = other.aLineType;
    aLineColor = other.aLineColor;
    aBackColor = other.aBackColor;
    aAlign = other.aAlign;
    aAlignFrom = other.aAlignFrom;
    aAlignTo = other.aAlignTo;
    aNumFormat = other.aNumFormat;
    aRowHeight = other.aRowHeight;
    aColWidth = other.aColWidth;
    nScrFact = other.nScrFact;
    nLpFact = other.nLpFact;
    ptCur = other.ptCur;
    nEditFirst = other.nEditFirst;
    nCaret = other.nCaret;
    nSelMode = other.nSelMode;
    nTextSelFrom = other.nTextSelFrom;
    nTextSelTo = other.nTextSelTo;
    ptSelFrom = other.ptSelFrom;
    ptSelTo = other.ptSelTo;
    aAreas = other.aAreas;
    rectBound = other.rectBound;
    rectStatic = other.rectStatic;
    sizePaper = other.sizePaper;
    aColBreaks = other.aColBreaks;
    aRowBreaks = other.aRowBreaks;
    nPrintMode = other.nPrintMode;
}

void CKwbbData::ClampPageSetUp() {
    // Tenths of a millimetre: ten metres, far beyond any paper, yet sums of a whole sheet fit an int.
    constexpr std::int32_t kLongest = 100000;
    const auto clamp = [](std::int32_t& value, std::int32_t most) { value = std::clamp(value, 0, most); };
    // Fixed parts wider than the sheet are legal (they leave no page body), negative ones are not.
    clamp(rectStatic.left, bb::kMaxColumns);
    clamp(rectStatic.right, bb::kMaxColumns);
    clamp(rectStatic.top, bb::kMaxRows);
    clamp(rectStatic.bottom, bb::kMaxRows);
    for (std::int32_t* length :
         {&rectBound.left, &rectBound.top, &rectBound.right, &rectBound.bottom, &sizePaper.x, &sizePaper.y})
        clamp(*length, kLongest);
    // Limits the values, not the number of entries. With at most 999 rows of 100000 the heights
    // add up to 99,900,000, well within 32 bits.
    for (std::vector<std::int32_t>* sizes : {&aRowHeight, &aColWidth})
        for (std::int32_t& size : *sizes)
            clamp(size, kLongest);
}

// No bounds check: a negative position turns into a huge index, so callers test the position
// first. With 3 columns, cell (1, 2) is 1 + 2 * 3 = 7.
std::size_t CKwbbData::CellIndex(int column, int row) const {
    return static_cast<std::size_t>(column) +
           static_cast<std::size_t>(row) * static_cast<std::size_t>(nColNum);
}

// A row of grid points has one more entry than a row of cells, for the line closing the last
// column. With 3 columns, point (1, 2) is 1 + 2 * 4 = 9, so the two indexes must not be mixed.
std::size_t CKwbbData::PointIndex(int column, int row) const {
    return static_cast<std::size_t>(column) +
           static_cast<std::size_t>(row) * static_cast<std::size_t>(nColNum + 1);
}

std::string CKwbbData::PasteText(std::string_view block, int column, int row) {
    int rows = 0;
    int columns = 0;
    MeasureTabText(block, rows, columns);
    std::string restore;
    if (block.empty() || (rows == 0 && columns == 0) || column < 0 || row < 0) return restore;
    // A cell vector shorter than the sheet is filled up with empty texts first, since the loop
    // below indexes it unchecked.
    if (aCells.size() < static_cast<std::size_t>(nRowNum) * static_cast<std::size_t>(nColNum))
        aCells.resize(static_cast<std::size_t>(nRowNum) * static_cast<std::size_t>(nColNum));
    for (int i = 0; i < rows && row + i < nRowNum; ++i) {
        for (int j = 0; j < columns && column + j < nColNum; ++j) {
            std::string& cell = aCells[CellIndex(column + j, row + i)];
            const std::string incoming = GetTabCell(block, i, j);
            const std::string former = cell;
            if (incoming != std::string(1, bb::kUnchangedCell)) cell = incoming;
            // Compared after the store, so a cell that was skipped and one that received its own
            // text both go into the restoring block as "leave as it is".
            restore += cell == former ? std::string(1, bb::kUnchangedCell) : former;
            // The row also ends at the sheet's edge. Two columns pasted at the last column store
            // only the first, and the restoring row then has one cell, matching what was written.
            const bool lastCell = j == columns - 1 || column + j == nColNum - 1;
            restore += lastCell ? '\n' : '\t';
        }
    }
    return restore;
}

// Compares only the rows and columns both sheets have. `area` is meaningful only when the returned
// block is not empty: without differences it is left inverted, or untouched if there is no common
// cell.
std::string CKwbbData::DiffText(const CKwbbData& other, CBbRect& area) const {
    const int rows = std::min(nRowNum, other.nRowNum);
    const int columns = std::min(nColNum, other.nColNum);
    if (rows <= 0 || columns <= 0) return {};
    // Starts inside out so that the first difference sets all four sides. For 5 columns and 4 rows
    // it is {4, 3, 0, 0}, and a single difference at (2, 1) makes it {2, 1, 2, 1}.
    area = {columns - 1, rows - 1, 0, 0};
    // Each sheet is indexed with its own column count, so sheets of different widths still compare
    // the same position. A cell beyond a short vector counts as empty.
    const auto cellOf = [](const CKwbbData& sheet, int c, int r) -> std::string_view {
        const std::size_t index = sheet.CellIndex(c, r);
        return index < sheet.aCells.size() ? std::string_view(sheet.aCells[index]) : std::string_view();
    };
    // The area alone cannot tell whether anything differed: on a single common cell it is {0, 0,
    // 0, 0} either way.
    int differences = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (cellOf(*this, c, r) == cellOf(other, c, r)) continue;
            area.left = std::min(area.left, c);
            area.top = std::min(area.top, r);
            area.right = std::max(area.right, c);
            area.bottom = std::max(area.bottom, r);
            ++differences;
        }
    }
    std::string block;
    if (differences == 0) return block;
    // The block covers the whole enclosing rectangle, so equal cells between the differing ones
    // are marked unchanged and PasteText skips them.
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            const std::string_view theirs = cellOf(other, c, r);
            if (cellOf(*this, c, r) != theirs)
                block += theirs;
            else
                block += bb::kUnchangedCell;
            block += c == area.right ? '\n' : '\t';
        }
    }
    return block;
}

// Leaves out sName, which none of these comparisons looks at, nor do they look at the cursor and
// selection.
bool CKwbbData::SameInfo(const CKwbbData& other) const {
    return sNa == other.sNa && srptNo == other.srptNo && sCopyRight == other.sCopyRight &&
           sWritePsd == other.sWritePsd && sReadPsd == other.sReadPsd && nRowNum == other.nRowNum &&
           nColNum == other.nColNum;
}

bool CKwbbData::SameLayout(const CKwbbData& other) const {
    return nPrintMode == other.nPrintMode && nScrFact == other.nScrFact && nLpFact == other.nLpFact &&
           rectBound == other.rectBound && rectStatic == other.rectStatic && sizePaper == other.sizePaper;
}

// Order counts: the same breaks listed in another order are reported as different.
bool CKwbbData::SameBreaks(const CKwbbData& other) const {
    return aColBreaks == other.aColBreaks && aRowBreaks == other.aRowBreaks;
}

bool CKwbbData::SameSizes(const CKwbbData& other) const {
    return aRowHeight == other.aRowHeight && aColWidth == other.aColWidth;
}

// The size is compared as well because flat vectors do not show their shape: 2 by 3 and 3 by 2
// sheets both have 6 cells and 12 grid points.
bool CKwbbData::SameFormats(const CKwbbData& other) const {
    return nRowNum == other.nRowNum && nColNum == other.nColNum && aLineType == other.aLineType &&
           aLineColor == other.aLineColor && aBackColor == other.aBackColor && aAlign == other.aAlign &&
           aAlignFrom == other.aAlignFrom && aAlignTo == other.aAlignTo && aNumFormat == other.aNumFormat &&
           sExtraText == other.sExtraText;
}

// Stricter than DiffText: a short cell vector differs from one filled up with empty texts, though
// DiffText finds no difference between them.
bool CKwbbData::SameTexts(const CKwbbData& other) const {
    return nRowNum == other.nRowNum && nColNum == other.nColNum && aCells == other.aCells;
}

// A copied sheet does not carry the source's variables, so this is meaningful against a snapshot
// only if its varTable was filled separately.
bool CKwbbData::SameVariables(const CKwbbData& other) const {
    return varTable == other.varTable;
}
