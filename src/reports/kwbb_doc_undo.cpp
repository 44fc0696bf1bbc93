// Undo and redo of the report document: the two stacks of at most 20 steps, the whole-sheet copies
// of structural steps, the change counters, and the replay of every kind of step.
#include <algorithm>
#include <cstdio>

#include "reports/kwbb_doc.h"

namespace {

// The text's lines (each ended by a line feed); the walk ends at a line feed standing within the
// first `minimum` bytes, as such a line cannot hold its values.
template <class Visit>
void ForEachLine(std::string_view text, std::size_t minimum, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Text behind the last line feed is not visited, so the Save methods end each line with
        // one.
        if (end == std::string_view::npos || end < minimum) return;
        visit(std::string(text.substr(0, end)));
        text.remove_prefix(end + 1);
    }
}

template <class T>
T& Grow(std::vector<T>& list, long index, const T& fill) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= list.size()) list.resize(i + 1, fill);
    return list[i];
}

template <class T>
T At(const std::vector<T>& list, std::size_t i, const T& fallback) {
    return i < list.size() ? list[i] : fallback;
}

}  // namespace

// Puts a step on the undo or redo stack and counts it. A new action clears the redo steps;
// ReplayUndo passes `newAction` as false, so that stepping back and forth keeps them. With
// `takeSelection` the entry takes the sheet's caret and current cell, otherwise the caller's
// position stands. The layer is set from the current edit mode, whatever the entry held.
void CKwbbDoc::PushUndo(CBbUndoEntry entry, bool takeSelection, bool toUndo, bool newAction) {
    if (toUndo && newAction) {
        m_arrRedo.clear();
        m_arrRedoSheets.clear();
    }
    if (takeSelection) {
        entry.m_nCaret = m_dataMain.nCaret;
        entry.m_nCol = m_dataMain.ptCur.x;
        entry.m_nRow = m_dataMain.ptCur.y;
    }
    entry.m_nLayer = m_nEditMode;
    if (toUndo && m_arrUndo.size() >= static_cast<std::size_t>(bb::kMaxUndo)) {
        // A structural step has one sheet copy, and both lists run in the same order, so the
        // oldest step takes the first copy with it. The counters are not lowered: the dropped
        // step's change is still in the sheet and can no longer be undone.
        if (m_arrUndo.front().m_nKind == bb::kUndoStructure && !m_arrUndoSheets.empty())
            m_arrUndoSheets.erase(m_arrUndoSheets.begin());
        m_arrUndo.erase(m_arrUndo.begin());
    }
    (toUndo ? m_arrUndo : m_arrRedo).push_back(entry);
    // Structural steps are tracked in m_arrStructEdits instead of the counters.
    if (entry.m_nKind != bb::kUndoStructure) CountChange(toUndo, entry.m_nLayer, entry.m_nKind);
}

// An empty stack gives false and leaves `entry` as it was. The counters move only when the reverse
// step is pushed.
bool CKwbbDoc::GetUndoEntry(CBbUndoEntry& entry, bool fromUndo) {
    std::vector<CBbUndoEntry>& stack = fromUndo ? m_arrUndo : m_arrRedo;
    if (stack.empty()) return false;
    entry = stack.back();
    stack.pop_back();
    return true;
}

// Kinds 0 and 1 are counted and replayed alike, so the newest step can be undone just as before;
// only its mark as open typing goes.
void CKwbbDoc::CloseTypingUndo() {
    if (!m_arrUndo.empty() && m_arrUndo.back().m_nKind == 1) m_arrUndo.back().m_nKind = 0;
}

// Adds one to the counters a step touches when it goes on the undo stack and takes one off when it
// goes on the redo stack. Counters 0 to 2 stand for the text layers, 3 for the sub-table's texts,
// and kinds 3 to 6 use counters 4 to 7. Counted, in the sharing code, takes any value but 0 as a
// change, a negative one included.
void CKwbbDoc::CountChange(bool added, int layer, int kind) {
    if (m_bReadOnly) return;
    const int step = added ? 1 : -1;
    const auto count = [&](int counter) {
        if (counter >= 0 && counter < static_cast<int>(m_nChangeCount.size()))
            m_nChangeCount[static_cast<std::size_t>(counter)] += step;
    };
    switch (kind) {
        case 0:
        case 1:
        case 2:
            count(layer);
            if (layer == 0) count(3);
            break;
        case bb::kUndoCalculation:
            count(1);
            count(m_bHasSubTable ? 3 : 0);
            break;
        case bb::kUndoAudit:
            count(2);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            count(kind + 1);
            break;
        default:
            break;
    }
}

// Compares the old sizes with the sheet's current ones, so it must run after the change, and
// stores the old values. Column 2 changed from 300 to 200 gives the line "0 2 300"; lines for rows
// start with 1. False means that nothing differs.
bool CKwbbDoc::SaveSizeUndo(const std::vector<std::int32_t>& oldWidths,
                            const std::vector<std::int32_t>& oldHeights, CBbUndoEntry& entry) const {
    std::string text;
    // The fallback is one more than the old size, so an index the current array lacks counts as
    // different and is recorded.
    for (std::size_t i = 0; i < oldWidths.size(); ++i)
        if (oldWidths[i] != At(m_dataMain.aColWidth, i, oldWidths[i] + 1))
            text += "0 " + std::to_string(i) + " " + std::to_string(oldWidths[i]) + "\n";
    for (std::size_t i = 0; i < oldHeights.size(); ++i)
        if (oldHeights[i] != At(m_dataMain.aRowHeight, i, oldHeights[i] + 1))
            text += "1 " + std::to_string(i) + " " + std::to_string(oldHeights[i]) + "\n";
    entry.m_nKind = 3;
    entry.m_strText = text;
    return !text.empty();
}

void CKwbbDoc::RestoreSizeUndo(const CBbUndoEntry& entry) {
    ForEachLine(entry.m_strText, 2, [&](const std::string& line) {
        int which = 0;
        int index = 0;
        int value = 0;
        if (std::sscanf(line.c_str(), "%d%d%d", &which, &index, &value) != 3 || index < 0) return;
        Grow(which == 0 ? m_dataMain.aColWidth : m_dataMain.aRowHeight, index, 0) = value;
    });
    m_dataMain.nCaret = entry.m_nCaret;
    m_dataMain.ptCur = {entry.m_nCol, entry.m_nRow};
}

// Each line holds a list number (0 for aAlign, 1 for aAlignFrom, 2 for aAlignTo), a cell index and
// the old pair: "1 5 2 0" says that aAlignFrom[5] was 2, 0. RestoreFormatUndo relies on the same
// numbering.
bool CKwbbDoc::SaveFormatUndo(const std::vector<CBbPair>& oldAlign, const std::vector<CBbPair>& oldFrom,
                              const std::vector<CBbPair>& oldTo, CBbUndoEntry& entry) const {
    std::string text;
    const std::size_t cells = std::max({oldAlign.size(), oldFrom.size(), oldTo.size()});
    const auto line = [](int which, std::size_t index, const CBbPair& pair) {
        return std::to_string(which) + " " + std::to_string(index) + " " + std::to_string(pair.x) + " " +
               std::to_string(pair.y) + "\n";
    };
    for (std::size_t i = 0; i < cells; ++i) {
        const std::vector<CBbPair>* lists[] = {&oldAlign, &oldFrom, &oldTo};
        const std::vector<CBbPair>* current[] = {&m_dataMain.aAlign, &m_dataMain.aAlignFrom,
                                                 &m_dataMain.aAlignTo};
        for (int which = 0; which < 3; ++which) {
            if (i >= lists[which]->size()) continue;
            const CBbPair old = (*lists[which])[i];
            if (i >= current[which]->size() || (*current[which])[i] != old) text += line(which, i, old);
        }
    }
    entry.m_nKind = 4;
    entry.m_strText = text;
    return !text.empty();
}

void CKwbbDoc::RestoreFormatUndo(const CBbUndoEntry& entry) {
    ForEachLine(entry.m_strText, 3, [&](const std::string& line) {
        int which = 0;
        int index = 0;
        CBbPair pair;
        if (std::sscanf(line.c_str(), "%d%d%d%d", &which, &index, &pair.x, &pair.y) != 4 || index < 0) return;
        std::vector<CBbPair>* lists[] = {&m_dataMain.aAlign, &m_dataMain.aAlignFrom, &m_dataMain.aAlignTo};
        if (which >= 0 && which < 3) Grow(*lists[which], index, CBbPair{}) = pair;
    });
    m_dataMain.nCaret = entry.m_nCaret;
    m_dataMain.ptCur = {entry.m_nCol, entry.m_nRow};
}

// Records old line types (0) and line colours (1) by grid point and backgrounds (2) by cell. Old
// and current arrays are compared index by index, so both must come from a sheet of the same row
// and column counts.
bool CKwbbDoc::SaveStyleUndo(const std::vector<CBbPair>& oldTypes, const std::vector<CBbPair>& oldColors,
                             const std::vector<std::int32_t>& oldBack, CBbUndoEntry& entry) const {
    std::string text;
    const CKwbbData& sheet = m_dataMain;
    for (int r = 0; r <= sheet.nRowNum; ++r) {
        for (int c = 0; c <= sheet.nColNum; ++c) {
            const std::size_t point = sheet.PointIndex(c, r);
            std::string at(1, ' ');
            at.append(std::to_string(point)).append(1, ' ');
            if (point < oldTypes.size() &&
                (point >= sheet.aLineType.size() || sheet.aLineType[point] != oldTypes[point]))
                text += "0" + at + std::to_string(oldTypes[point].x) + " " +
                        std::to_string(oldTypes[point].y) + "\n";
            if (point < oldColors.size() &&
                (point >= sheet.aLineColor.size() || sheet.aLineColor[point] != oldColors[point]))
                text += "1" + at + std::to_string(oldColors[point].x) + " " +
                        std::to_string(oldColors[point].y) + "\n";
            if (r >= sheet.nRowNum || c >= sheet.nColNum) continue;
            const std::size_t cell = sheet.CellIndex(c, r);
            // The closing 0 fills the fourth place, as RestoreStyleUndo skips a line with fewer
            // than four numbers.
            if (cell < oldBack.size() &&
                (cell >= sheet.aBackColor.size() || sheet.aBackColor[cell] != oldBack[cell]))
                text += "2 " + std::to_string(cell) + " " + std::to_string(oldBack[cell]) + " 0\n";
        }
    }
    entry.m_nKind = 5;
    entry.m_strText = text;
    return !text.empty();
}

void CKwbbDoc::RestoreStyleUndo(const CBbUndoEntry& entry) {
    ForEachLine(entry.m_strText, 3, [&](const std::string& line) {
        int which = 0;
        long index = 0;
        long first = 0;
        long second = 0;
        if (std::sscanf(line.c_str(), "%d%ld%ld%ld", &which, &index, &first, &second) != 4 || index < 0)
            return;
        const CBbPair pair{static_cast<std::int32_t>(first), static_cast<std::int32_t>(second)};
        if (which == 0) Grow(m_dataMain.aLineType, index, CBbPair{1, 1}) = pair;
        if (which == 1) Grow(m_dataMain.aLineColor, index, CBbPair{}) = pair;
        if (which == 2) Grow(m_dataMain.aBackColor, index, bb::kWhite) = static_cast<std::int32_t>(first);
    });
    m_dataMain.nCaret = entry.m_nCaret;
    m_dataMain.ptCur = {entry.m_nCol, entry.m_nRow};
}

// Stores a text change as one step: the text from DiffText and the top left cell of the area,
// where ReplayUndo pastes it. The selection is not taken, as it would overwrite that corner.
// Without a difference no step is pushed and the result is false.
bool CKwbbDoc::PushDiffUndo(const CKwbbData& before, int kind) {
    CBbRect area;
    std::string text = m_dataMain.DiffText(before, area);
    if (text.empty()) return false;
    CBbUndoEntry entry;
    entry.m_nCaret = m_dataMain.nCaret;
    entry.m_nCol = area.left;
    entry.m_nRow = area.top;
    entry.m_nKind = kind;
    entry.m_strText = std::move(text);
    PushUndo(entry, false, true, true);
    return true;
}

// `before` is the whole sheet ahead of the change, as a structural step is undone by putting that
// copy back. The text holds the edit's numbers in the order ReplayStructure scans them.
void CKwbbDoc::PushStructureUndo(const CKwbbData& before, const CBbStructEdit& edit) {
    m_arrStructEdits.push_back(edit);
    CBbUndoEntry entry;
    entry.m_nKind = bb::kUndoStructure;
    entry.m_strText = std::to_string(edit.column) + " " + std::to_string(edit.row) + " " +
                      std::to_string(edit.columns) + " " + std::to_string(edit.rows) + " ";
    // The sheet copy goes on first, so that dropping the oldest step finds its copy.
    m_arrUndoSheets.push_back(before);
    PushUndo(entry, true, true, true);
}

bool CKwbbDoc::CanUndo() const {
    return !m_bReadOnly && m_dataMain.nRowNum > 0 && m_dataMain.nColNum > 0 && !m_arrUndo.empty();
}

// Unlike CanUndo it asks for no rows or columns: undoing the step that first filled a sheet leaves
// it empty, and redo must be able to fill it again.
bool CKwbbDoc::CanRedo() const {
    return !m_bReadOnly && !m_arrRedo.empty();
}

// Swaps the current sheet with the newest copy of the source stack and keeps the list of
// structural edits in step.
void CKwbbDoc::ReplayStructure(const CBbUndoEntry& entry, bool fromUndo) {
    CBbStructEdit edit;
    std::sscanf(entry.m_strText.c_str(), "%d%d%d%d", &edit.column, &edit.row, &edit.columns, &edit.rows);
    std::vector<CKwbbData>& source = fromUndo ? m_arrUndoSheets : m_arrRedoSheets;
    std::vector<CKwbbData>& target = fromUndo ? m_arrRedoSheets : m_arrUndoSheets;
    if (source.empty()) return;
    CKwbbData sheet = std::move(source.back());
    source.pop_back();
    if (fromUndo) {
        // Undoing takes back the last listed edit; with none listed the opposite one is added, so
        // an edit of 1 column becomes one of -1.
        if (m_arrStructEdits.empty())
            m_arrStructEdits.push_back({edit.column, edit.row, -edit.columns, -edit.rows});
        else
            m_arrStructEdits.pop_back();
    } else {
        m_arrStructEdits.push_back(edit);
    }
    // The present sheet goes to the other stack before PushUndo, which may have to drop the oldest
    // step together with its copy.
    target.push_back(m_dataMain);
    m_dataMain = sheet;
    CBbUndoEntry reverse = entry;
    PushUndo(reverse, true, !fromUndo, false);
}

// Takes one step off the chosen stack, applies it and pushes its reverse on the other. False means
// only that the stack was empty; a step that could not be applied still gives true.
bool CKwbbDoc::ReplayUndo(bool fromUndo) {
    CBbUndoEntry entry;
    if (!GetUndoEntry(entry, fromUndo)) return false;
    // Set before any push, because PushUndo stamps the current edit mode on the reverse step and
    // counts by it: the reverse must reach the counter of the original step's layer.
    m_nEditMode = entry.m_nLayer;
    CKwbbData& sheet = m_dataMain;
    CBbUndoEntry reverse = entry;
    bool known = true;
    switch (entry.m_nKind) {
        case 0:
        case 1: {
            const std::size_t index = sheet.CellIndex(entry.m_nCol, entry.m_nRow);
            if (index >= sheet.aCells.size()) break;
            reverse.m_strText = sheet.aCells[index];
            sheet.aCells[index] = entry.m_strText;
            sheet.nCaret = entry.m_nCaret;
            sheet.ptCur = {entry.m_nCol, entry.m_nRow};
            PushUndo(reverse, true, !fromUndo, false);
            break;
        }
        case 2:
        case bb::kUndoCalculation:
        case bb::kUndoAudit: {
            reverse.m_strText = sheet.PasteText(entry.m_strText, entry.m_nCol, entry.m_nRow);
            // Tabs, line feeds and the unchanged mark alone mean that no cell was replaced, so
            // there is no reverse step and no count.
            const bool changed = reverse.m_strText.find_first_not_of(std::string("\t\n") +
                                                                     bb::kUnchangedCell) != std::string::npos;
            if (!changed) break;
            sheet.ptCur = {entry.m_nCol, entry.m_nRow};
            sheet.nCaret = 0;
            sheet.nSelMode = 0;
            sheet.nTextSelFrom = sheet.nTextSelTo = 0;
            PushUndo(reverse, false, !fromUndo, false);
            break;
        }
        case 3: {
            // The sizes are copied before the restore so that SaveSizeUndo can compare against
            // them: with column 2 now at 200 and "0 2 300" to restore, the reverse is "0 2 200".
            // Formats and styles below work the same way.
            const auto widths = sheet.aColWidth;
            const auto heights = sheet.aRowHeight;
            RestoreSizeUndo(entry);
            SaveSizeUndo(widths, heights, reverse);
            PushUndo(reverse, true, !fromUndo, false);
            break;
        }
        case 4: {
            const auto align = sheet.aAlign;
            const auto from = sheet.aAlignFrom;
            const auto to = sheet.aAlignTo;
            RestoreFormatUndo(entry);
            SaveFormatUndo(align, from, to, reverse);
            PushUndo(reverse, true, !fromUndo, false);
            break;
        }
        case 5: {
            const auto types = sheet.aLineType;
            const auto colors = sheet.aLineColor;
            const auto back = sheet.aBackColor;
            RestoreStyleUndo(entry);
            SaveStyleUndo(types, colors, back, reverse);
            PushUndo(reverse, true, !fromUndo, false);
            break;
        }
        case 6:
            reverse.m_strText = RestoreNumFormat(entry.m_strText);
            if (!reverse.m_strText.empty()) PushUndo(reverse, true, !fromUndo, false);
            break;
        case bb::kUndoStructure:
            ReplayStructure(entry, fromUndo);
            break;
        default:
            known = false;
            break;
    }
    if (known) {
        // The step may have moved the current cell or swapped the sheet, so the selection shrinks
        // to that cell. An unknown kind leaves it alone.
        sheet.nSelMode = 0;
        sheet.ptSelFrom = sheet.ptSelTo = sheet.ptCur;
    }
    return true;
}
