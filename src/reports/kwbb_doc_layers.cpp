// The layers of a cell string (text, fetch formula, audit formula, sub-table text), the text a cell
// shows, and the tests and changes of the selection.
#include <algorithm>
#include <cstdio>

#include "core/fixed_text.h"
#include "core/number_text.h"
#include "reports/kwbb_doc.h"

namespace {

// A lone point or sign is ruled out before the general test, so that a cell holding just "-" is
// treated as text and not formatted or summed.
bool IsDecimalNumber(std::string_view text) {
    if (text.empty() || text == "." || text == "-" || text == "-.") return false;
    return IsNumberText(text, 0, 0);
}

CBbRect Normalised(CBbPair a, CBbPair b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// One undo line, for example "3 5 2 2" for column 3, row 5 and format {2, 2}. RestoreNumFormat
// reads these four numbers in this order and needs the closing line break.
std::string PairLine(int column, int row, const CBbPair& pair) {
    return std::to_string(column) + " " + std::to_string(row) + " " + std::to_string(pair.x) + " " +
           std::to_string(pair.y) + "\n";
}

// The text layer is blank when nothing is left of it without its codes and commas.
bool IsBlankTextLayer(std::string_view cell) {
    // If the cell has no separator, find gives npos and substr takes the whole string, so the cell
    // counts as a text layer alone.
    std::string text = CKwbbDoc::StripFontCodes(cell.substr(0, cell.find(bb::kLayerSeparator)));
    std::erase(text, ',');
    return text.empty();
}

}  // namespace

// Gives the second text the font of the first: everything before the first printable character of
// the first text is put in front of it.
std::string CKwbbDoc::PrefixLeadingCodes(std::string_view first, std::string_view second) {
    return std::string(first.substr(0, MapPrintable(first, 0))) + std::string(second);
}

// A layer above 0 is returned with the leading codes of the text layer, as SetCellLayer stores
// those layers without any. A position outside the cells gives an empty string.
std::string CKwbbDoc::GetLayerText(int column, int row, int layer) const {
    const std::size_t index = m_dataMain.CellIndex(column, row);
    if (index >= m_dataMain.aCells.size()) return {};
    const std::string& cell = m_dataMain.aCells[index];
    const std::string text = CellLayer(cell, 0);
    return layer == 0 ? text : PrefixLeadingCodes(text, CellLayer(cell, layer));
}

// Picks the text for a mode and falls back to the text layer when the wanted layer is empty, so a
// cell without a formula still shows its text.
std::string CKwbbDoc::GetModeText(std::string_view cell, int layer, bool keepCodes) {
    const std::string text = CellLayer(cell, 0);
    const std::string other = layer == 0 ? std::string() : CellLayer(cell, layer);
    if (keepCodes) return other.empty() ? text : PrefixLeadingCodes(text, other);
    return other.empty() ? StripFontCodes(text) : other;
}

std::string CKwbbDoc::GetDisplayText(int column, int row, bool keepCodes, bool formatNumbers) const {
    const std::size_t index = m_dataMain.CellIndex(column, row);
    if (index >= m_dataMain.aCells.size()) return {};
    const std::string text = GetModeText(m_dataMain.aCells[index], m_nEditMode, keepCodes);
    if (!formatNumbers) return text;
    const CBbPair format =
        index < m_dataMain.aNumFormat.size() ? m_dataMain.aNumFormat[index] : CBbPair{2, 2};
    // The leading codes are set aside because they would make the number test fail; they are put
    // back in front of the formatted number.
    const std::size_t codes = MapPrintable(text, 0);
    const std::string_view part = std::string_view(text).substr(codes);
    // A negative first format value turns formatting off for the cell, and anything that is not a
    // plain number is shown as it is.
    if (format.x < 0 || !IsDecimalNumber(part)) return text;
    const double value = ReadLeadingDouble(part).value_or(0.0);
    return text.substr(0, codes) + FormatNumber(value, 0, format.x, format.y);
}

// Returns the cell string with one layer replaced, adding separators when the cell has too few.
// Writing | for the separator, layer 1 = "N" turns "A|B|C" into "A|N|C", and layer 2 = "F" turns
// "A" into "A||F".
std::string CKwbbDoc::SetCellLayer(std::string_view cell, std::string_view text, int layer) {
    std::string value(text);
    std::string current(cell);
    // Mother text and sub-table text exclude each other, so a text layer that is not blank affects
    // writes to layers 0 and 3. Layers 1 and 2 are written whatever the text is.
    if ((layer == 0 || layer == 3) && !IsBlankTextLayer(current)) {
        if (layer == 3) {
            value.clear();  // a sub-table text never lies under a mother text
        } else if (std::count(current.begin(), current.end(), bb::kLayerSeparator) >= 3) {
            // With three separators the last one opens layer 3, so this drops the sub-table text:
            // "A|B|C|D" becomes "A|B|C" before the new text goes in.
            current.erase(current.rfind(bb::kLayerSeparator));
        }
    }
    // The text layer alone carries font codes; the others take their font from it when shown.
    if (layer != 0) value = StripFontCodes(value);
    std::string result;
    std::size_t pos = 0;
    // True while every field passed so far was closed by a separator in the cell. Once false, the
    // cell is used up and the loop only adds separators.
    bool ended = true;
    for (int field = 0; field < layer; ++field) {
        const std::size_t separator = ended ? current.find(bb::kLayerSeparator, pos) : std::string::npos;
        if (separator == std::string::npos) {
            if (ended) result += current.substr(pos);
            ended = false;
        } else {
            result += current.substr(pos, separator - pos);
            pos = separator + 1;
        }
        result += bb::kLayerSeparator;
    }
    result += value;
    // The layers after the replaced one are kept, starting with their separator. If the cell ran
    // out earlier there is nothing left to copy.
    if (ended) {
        const std::size_t separator = current.find(bb::kLayerSeparator, pos);
        if (separator != std::string::npos) result += current.substr(separator);
    }
    return result;
}

void CKwbbDoc::SetLayerText(int column, int row, std::string_view text, int layer) {
    const std::size_t index = m_dataMain.CellIndex(column, row);
    if (index >= m_dataMain.aCells.size()) return;
    std::string& cell = m_dataMain.aCells[index];
    cell = SetCellLayer(cell, text, layer);
}

// A layer the cell does not have, or a negative number, gives an empty string.
std::string CKwbbDoc::GetPlainLayer(std::string_view cell, int layer) {
    const std::vector<std::string> layers = SplitCellLayers(cell);
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers.size()) return {};
    return StripFontCodes(layers[static_cast<std::size_t>(layer)]);
}

// The list gets one entry per cell of the sheet, empty where no cell string exists, which is the
// size SetLayerTexts asks for. A negative row or column count leaves the list as it was.
void CKwbbDoc::GetCellTexts(std::vector<std::string>& texts, int layer) const {
    const int rows = m_dataMain.nRowNum;
    const int columns = m_dataMain.nColNum;
    if (rows < 0 || columns < 0) return;
    texts.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), {});
    for (std::size_t i = 0; i < texts.size() && i < m_dataMain.aCells.size(); ++i)
        texts[i] = GetPlainLayer(m_dataMain.aCells[i], layer);
}

void CKwbbDoc::SetLayerTexts(const std::vector<std::string>& texts, int layer) {
    const auto cells = static_cast<std::size_t>(std::max(m_dataMain.nRowNum, 0)) *
                       static_cast<std::size_t>(std::max(m_dataMain.nColNum, 0));
    // A list made for a sheet of another size would put texts into the wrong cells, so nothing is
    // changed.
    if (texts.size() != cells) return;
    m_dataMain.aCells.resize(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        std::string& cell = m_dataMain.aCells[i];
        // Results written into the text layer keep the cell's font.
        const std::string value = layer == 0 ? PrefixLeadingCodes(CellLayer(cell, 0), texts[i]) : texts[i];
        cell = SetCellLayer(cell, value, layer);
    }
}

// Returns at least one area: the current cell outside area mode, else the areas added earlier and,
// last, the current one. Corners are put in order but not clamped, so callers must test the
// sheet's limits themselves.
std::vector<CBbRect> CKwbbDoc::SelectedAreas() const {
    const CKwbbData& sheet = m_dataMain;
    if (sheet.nSelMode != 2) return {CBbRect{sheet.ptCur.x, sheet.ptCur.y, sheet.ptCur.x, sheet.ptCur.y}};
    std::vector<CBbRect> areas;
    for (const CBbRect& area : sheet.aAreas)
        areas.push_back(Normalised({area.left, area.top}, {area.right, area.bottom}));
    areas.push_back(Normalised(sheet.ptSelFrom, sheet.ptSelTo));
    return areas;
}

// An index of -1 stands for a heading. A column heading (row -1) is inside only if the area covers
// every row: with 10 rows, rows 0..9 and columns 2..4 contain (3, -1), but rows 0..8 do not. The
// corner (-1, -1) needs the whole sheet.
bool CKwbbDoc::IsInArea(const CBbRect& area, int column, int row) const {
    const bool allColumns = area.left <= 0 && area.right >= m_dataMain.nColNum - 1;
    const bool allRows = area.top <= 0 && area.bottom >= m_dataMain.nRowNum - 1;
    const bool inColumns = column >= area.left && column <= area.right;
    const bool inRows = row >= area.top && row <= area.bottom;
    if (column == -1 && row == -1) return allColumns && allRows;
    if (column == -1) return allColumns && inRows;
    if (row == -1) return allRows && inColumns;
    return inColumns && inRows;
}

bool CKwbbDoc::IsInSelection(int column, int row) const {
    if (m_dataMain.nSelMode != 2) return false;
    const std::vector<CBbRect> areas = SelectedAreas();
    return std::any_of(areas.begin(), areas.end(),
                       [&](const CBbRect& area) { return IsInArea(area, column, row); });
}

// Returns true only when a plain click dropped areas that had been added earlier. Shift leaves the
// list alone, and control adds to it.
bool CKwbbDoc::OnAreaClick(int column, int row, bool shift, bool control) {
    CKwbbData& sheet = m_dataMain;
    if (shift) return false;
    if (!control) {
        const bool had = !sheet.aAreas.empty();
        sheet.aAreas.clear();
        return had;
    }
    // The current area is saved before its corners are overwritten; the clicked cell then starts a
    // new area of one cell.
    sheet.aAreas.push_back(Normalised(sheet.ptSelFrom, sheet.ptSelTo));
    sheet.nSelMode = 2;
    sheet.ptSelFrom = sheet.ptSelTo = {column, row};
    return false;
}

void CKwbbDoc::ClampSelection() {
    CKwbbData& sheet = m_dataMain;
    const auto clamp = [](std::int32_t& value, int count) {
        // The upper limit is applied first, so an empty sheet, where count - 1 is -1, still ends
        // at 0.
        if (value >= count) value = count - 1;
        if (value < 0) value = 0;
    };
    clamp(sheet.ptSelFrom.x, sheet.nColNum);
    clamp(sheet.ptSelTo.x, sheet.nColNum);
    clamp(sheet.ptSelFrom.y, sheet.nRowNum);
    clamp(sheet.ptSelTo.y, sheet.nRowNum);
}

// Takes the format of the current cell and tells whether the whole selection shares it. Cells
// without a stored format count as {2, 2}, the default used throughout.
void CKwbbDoc::GetSelNumFormat(CBbPair& format, bool& same) const {
    const CKwbbData& sheet = m_dataMain;
    const auto formatOf = [&](int c, int r) {
        const std::size_t index = sheet.CellIndex(c, r);
        return index < sheet.aNumFormat.size() ? sheet.aNumFormat[index] : CBbPair{2, 2};
    };
    format = formatOf(sheet.ptCur.x, sheet.ptCur.y);
    same = true;
    for (const CBbRect& area : SelectedAreas())
        for (int r = area.top; r <= area.bottom && same; ++r)
            for (int c = area.left; c <= area.right && same; ++c)
                if (c < sheet.nColNum && r < sheet.nRowNum && formatOf(c, r) != format) same = false;
}

// Returns the old formats of the cells it changed, one line each, in the form RestoreNumFormat
// takes. An empty result means nothing changed.
std::string CKwbbDoc::SetSelNumFormat(int first, int second, bool apply) {
    std::string undo;
    if (!apply) return undo;
    CKwbbData& sheet = m_dataMain;
    const CBbPair wanted{first, second};
    for (const CBbRect& area : SelectedAreas()) {
        for (int r = std::max(area.top, 0); r <= area.bottom && r < sheet.nRowNum; ++r) {
            for (int c = std::max(area.left, 0); c <= area.right && c < sheet.nColNum; ++c) {
                const std::size_t index = sheet.CellIndex(c, r);
                if (index >= sheet.aNumFormat.size()) sheet.aNumFormat.resize(index + 1, CBbPair{2, 2});
                // This also handles overlapping areas: a cell set through the first one already
                // has the wanted format, so its original format is recorded once and not
                // overwritten in the undo text.
                if (sheet.aNumFormat[index] == wanted) continue;
                undo += PairLine(c, r, sheet.aNumFormat[index]);
                sheet.aNumFormat[index] = wanted;
            }
        }
    }
    return undo;
}

// Applies undo text and returns text that reverses it, so the same method serves for undo and
// redo.
std::string CKwbbDoc::RestoreNumFormat(std::string_view text) {
    std::string reverse;
    CKwbbData& sheet = m_dataMain;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = text.find('\n', pos);
        // A last line without a line break is taken as incomplete and ignored.
        if (end == std::string_view::npos) break;
        int column = 0;
        int row = 0;
        CBbPair pair;
        // The line is copied into a string because sscanf needs a terminated one. A line without
        // four numbers, or with a negative position, is skipped and the rest still applies.
        if (std::sscanf(std::string(text.substr(pos, end - pos)).c_str(), "%d%d%d%d", &column, &row, &pair.x,
                        &pair.y) == 4 &&
            column >= 0 && row >= 0) {
            const std::size_t index = sheet.CellIndex(column, row);
            if (index >= sheet.aNumFormat.size()) sheet.aNumFormat.resize(index + 1, CBbPair{2, 2});
            if (sheet.aNumFormat[index] != pair) {
                reverse += PairLine(column, row, sheet.aNumFormat[index]);
                sheet.aNumFormat[index] = pair;
            }
        }
        pos = end + 1;
    }
    return reverse;
}

// Joins the numbers of the selection with plus signs, using the layer of the current edit mode.
// Cells holding 12, "abc" and -3 give "12+-3"; a selection without numbers gives an empty string.
std::string CKwbbDoc::GetSelSumExpression() const {
    std::string expression;
    if (m_dataMain.nSelMode == 0) return expression;
    for (const CBbRect& area : SelectedAreas()) {
        for (int r = area.top; r <= area.bottom; ++r) {
            for (int c = area.left; c <= area.right; ++c) {
                const std::size_t index = m_dataMain.CellIndex(c, r);
                if (c < 0 || r < 0 || c >= m_dataMain.nColNum || index >= m_dataMain.aCells.size()) continue;
                std::string text = StripFontCodes(GetModeText(m_dataMain.aCells[index], m_nEditMode, false));
                // Spaces are removed before the test, so "1 200" is taken as 1200.
                std::erase(text, ' ');
                if (!IsDecimalNumber(text)) continue;
                if (!expression.empty()) expression += '+';
                expression += text;
            }
        }
    }
    return expression;
}
