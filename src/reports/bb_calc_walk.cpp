/*
 * Walks the report's areas and computes each cell's formula on working copies. Load points the
 * calculator at the current cell, Evaluate computes it and records the verdict, and Advance moves
 * to the next cell, pass or area; Run repeats the three. The calculator's current report takes
 * each result, so later formulas read it. Two sets of cell indexes remember which cells gave no
 * figure and which were built on such cells; both feed the prompt at the end.
 */
#include "reports/bb_calc_walk.h"

#include <algorithm>

#include "core/code_places.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_doc.h"

namespace {

constexpr int kLastPass = 99;           // a pass prefix has at most two digits
constexpr std::size_t kCellsNamed = 5;  // a text names at most these cells, then "等"

// "B1、B3" for the cells of a sheet `columns` wide.
std::string CellNames(const std::set<std::size_t>& cells, int columns) {
    // At least 1, so that the division below is defined. With 4 columns, index 5 is column 1, row
    // 1, both counted from 0.
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::string names;
    std::size_t named = 0;
    for (const std::size_t index : cells) {
        // The sixth cell of the set ends the list with "等" after five names.
        if (named++ == kCellsNamed) return names + "等";
        names += (names.empty() ? "" : "、") +
                 BbCellName(static_cast<int>(index % width), static_cast<int>(index / width));
    }
    return names;
}

}  // namespace

CBbCalcWalk::CBbCalcWalk(const CKwbbDoc& document) : m_doc(document) {
    const CKwbbData& sheet = document.m_dataMain;
    m_strName = BbCalculatorReportName(document);
    m_areas = BbWalkAreas(document);
    const int layer = document.m_bHasSubTable ? 3 : 0;
    std::vector<std::string> texts;
    // The formulas and the texts are separate copies: an edit changes m_formulas, a result changes
    // the calculator's cells.
    document.GetCellTexts(m_formulas, 1);
    document.GetCellTexts(texts, layer);
    m_calc.m_CurrentReport.Set(m_strName, sheet.nRowNum, sheet.nColNum, texts);
    m_calc.m_VarTable = sheet.varTable;
    m_calc.m_bStripComments = true;
    m_calc.m_bSelect = true;
    m_calc.m_nSelector = 0;
    m_calc.m_pCellsRead = std::make_shared<std::vector<CellRef>>();
    m_calc.PrepareContext();
    m_codes = BbYearCodes();
    // Until Run, the user steps one cell at a time.
    m_batch.StepByStep(true);
    if (!m_areas.empty()) {
        m_nColumn = m_areas.front().left;
        m_nRow = m_areas.front().top;
    }
    // With nothing to walk the run is over at once, and Load is not called.
    m_bEnded = m_areas.empty() || sheet.nRowNum <= 0 || sheet.nColNum <= 0;
    if (!m_bEnded) Load();
}

std::string CBbCalcWalk::AreaDescription() const {
    return BbAreaDescription(m_areas, m_doc.m_dataMain);
}

std::string CBbCalcWalk::CellName() const {
    return BbCellName(m_nColumn, m_nRow);
}

// A reference into the working formulas, so assigning to it edits the cell. Valid only while the
// walk has not ended.
std::string& CBbCalcWalk::Formula() {
    return m_formulas[m_doc.m_dataMain.CellIndex(m_nColumn, m_nRow)];
}

// The pass is tested too, because a later pass over the first area begins at the same cell.
bool CBbCalcWalk::AtStart() const {
    return !m_areas.empty() && m_nArea == 0 && m_nColumn == m_areas.front().left &&
           m_nRow == m_areas.front().top && m_nPass == 0;
}

void CBbCalcWalk::Load() {
    m_calc.m_nCurrentColumn = m_nColumn;
    m_calc.m_nCurrentRow = m_nRow;
    m_strResult.clear();
    m_strPrompt.clear();
}

bool CBbCalcWalk::Evaluate() {
    // Cleared so that a prefix of the previous cell cannot decide this one; a formula without a
    // prefix belongs to pass 0.
    m_calc.m_nPrefix = 0;
    m_calc.m_nSelector = m_nPass;
    const std::string formula = Formula();
    if (BbBlankFormula(formula)) {
        m_strPrompt = "无公式!";
        // Counted in pass 0 only, or a blank cell would count again in each later pass and end the
        // area too early.
        if (m_nPass == 0) ++m_nDone;
        return true;
    }
    std::string value;
    int type = 0;
    // The list must hold only what this formula reads, since WhyNoFigure judges the cell by it.
    m_calc.m_pCellsRead->clear();
    bool ok = m_calc.Calculate(formula, value, type);
    if (!ok) {
        int code = 0;
        int position = 0;
        std::string message;
        m_calc.GetError(code, message, position);
        m_strPrompt = message.empty() ? "错误!" : message;
    }
    if (m_calc.m_nPrefix != m_nPass) return ok;  // a formula of another pass
    ++m_nDone;
    const std::size_t index = m_doc.m_dataMain.CellIndex(m_nColumn, m_nRow);
    // Whatever an earlier evaluation of the cell said (a run paused on it), this one speaks now.
    m_unvalued.erase(index);
    m_readUnvalued.erase(index);
    if (!ok) {
        m_unvalued.insert(index);
        return false;
    }
    if (std::string why = WhyNoFigure(); !why.empty()) {
        m_strPrompt = std::move(why);
        return false;
    }
    m_strPrompt = "正确!";
    if (type == CCaculate::kNumber) {
        const CBbPair format =
            index < m_doc.m_dataMain.aNumFormat.size() ? m_doc.m_dataMain.aNumFormat[index] : CBbPair{2, 2};
        const double number = ReadLeadingDouble(value).value_or(0.0);
        // The cell's own number format applies, 2 and 2 where the sheet has none, and negative
        // settings count as 0. Grouping commas are then dropped: "1,234.50" is kept as "1234.50".
        value = FormatNumber(number, 0, std::max(format.x, 0), std::max(format.y, 0));
        std::erase(value, ',');
    }
    m_strResult = value;
    if (index < m_calc.m_CurrentReport.m_cells.size()) m_calc.m_CurrentReport.m_cells[index] = value;
    return true;
}

// Also marks the current cell, which passes the lack on: if B1 names a missing code, B2 reads B1
// and B3 reads B2, then B1 goes into m_unvalued and B2 and B3 into m_readUnvalued.
std::string CBbCalcWalk::WhyNoFigure() {
    const CKwbbData& sheet = m_doc.m_dataMain;
    const std::size_t index = sheet.CellIndex(m_nColumn, m_nRow);
    // A fetch of a code the year file lacks finds nothing: its blank would pass for a zero.
    if (m_codes) {
        const std::vector<BbMissingCode> missing = BbMissingCodes(*m_codes, m_calc.m_VarTable, Formula());
        if (!missing.empty()) {
            m_unvalued.insert(index);
            const BbMissingCode& first = missing.front();
            return (first.variable.empty() ? CellName() : "变量" + first.variable) + "：" + first.what;
        }
    }
    // A cell left without a figure reads as its old text or as 0: no figure is built on it.
    std::set<std::size_t> without;
    for (const CellRef& cell : *m_calc.m_pCellsRead) {
        // A reference off the sheet has no index, so it is left out before CellIndex is asked.
        if (cell.column < 0 || cell.row < 0 || cell.column >= sheet.nColNum || cell.row >= sheet.nRowNum)
            continue;
        const std::size_t read = sheet.CellIndex(cell.column, cell.row);
        if (m_unvalued.contains(read) || m_readUnvalued.contains(read)) without.insert(read);
    }
    if (without.empty()) return {};
    m_readUnvalued.insert(index);
    return "用了没有得出数值的" + CellNames(without, sheet.nColNum);
}

// Goes along the row, then down. In an area of columns 1 to 2 and rows 0 to 2, the step after
// column 2 of row 2 gives row 3, which ends the pass.
bool CBbCalcWalk::Advance() {
    if (m_bEnded) return false;
    const CBbRect& area = m_areas[m_nArea];
    if (++m_nColumn > area.right) {
        m_nColumn = area.left;
        ++m_nRow;
    }
    if (m_nRow <= area.bottom) return true;
    const int cells = (area.right - area.left + 1) * (area.bottom - area.top + 1);
    // With 5 of 6 cells done the area is walked again in the next pass. The limit ends the
    // repetition when a formula's pass never comes up.
    if (m_nDone < cells && m_nPass < kLastPass) {
        // Some cells belong to a later pass: the same area again.
        ++m_nPass;
    } else {
        m_nPass = 0;
        if (++m_nArea >= m_areas.size()) {
            m_bEnded = true;
            TellUnvalued();
            return false;
        }
    }
    // The count carries over into the next pass of the same area, because it adds up the cells
    // done in all its passes.
    m_nDone = m_nDone < cells ? m_nDone : 0;
    m_nColumn = m_areas[m_nArea].left;
    m_nRow = m_areas[m_nArea].top;
    return true;
}

// Starts by evaluating the current cell, so going on after a pause computes the failed cell again,
// with its formula as edited since.
void CBbCalcWalk::Run(bool pauseOnError) {
    m_batch.StepByStep(false);
    while (!m_bEnded) {
        Load();
        const bool ok = Evaluate();
        if (!ok && pauseOnError) break;
        if (!Advance()) break;
    }
    // A run that paused goes on one cell at a time, each seeing the ledger as it is then.
    m_batch.StepByStep(true);
}

// Independent of where the walk stands: it goes over all areas with the formulas as they are now.
std::vector<std::string> CBbCalcWalk::MissingCodes() const {
    std::vector<std::string> lines;
    if (!m_codes) return lines;
    const CKwbbData& sheet = m_doc.m_dataMain;
    for (const CBbRect& area : m_areas) {
        for (int row = area.top; row <= area.bottom; ++row) {
            for (int column = area.left; column <= area.right; ++column) {
                const std::size_t index = sheet.CellIndex(column, row);
                if (index >= m_formulas.size() || m_formulas[index].empty()) continue;
                for (const BbMissingCode& code :
                     BbMissingCodes(*m_codes, m_calc.m_VarTable, m_formulas[index])) {
                    std::string line = (code.variable.empty() ? m_strName + " " + BbCellName(column, row)
                                                              : m_strName + "的变量" + code.variable) +
                                       "：" + code.what;
                    // A variable's line names no cell, so several cells using the same variable
                    // would repeat it.
                    if (std::ranges::find(lines, line) == lines.end()) lines.push_back(std::move(line));
                }
            }
        }
    }
    return lines;
}

// With two failed cells and one built on them the prompt reads
// "计算完毕，2个公式没有得出数值：B1、B3；1个公式用了没有得出数值的单元格：C4".
void CBbCalcWalk::TellUnvalued() {
    // The last cell's "正确!" would speak for the whole run.
    if (m_unvalued.empty() && m_readUnvalued.empty()) return;
    const int columns = m_doc.m_dataMain.nColNum;
    std::string said = "计算完毕";
    if (!m_unvalued.empty())
        said += "，" + std::to_string(m_unvalued.size()) + "个公式没有得出数值：" +
                CellNames(m_unvalued, columns);
    if (!m_readUnvalued.empty())
        said += (m_unvalued.empty() ? "，" : "；") + std::to_string(m_readUnvalued.size()) +
                "个公式用了没有得出数值的单元格：" + CellNames(m_readUnvalued, columns);
    m_strPrompt = said;
}
