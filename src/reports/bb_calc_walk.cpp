#include "reports/bb_calc_walk.h"

#include <algorithm>

#include "core/code_places.h"
#include "core/fixed_text.h"
#include "core/number_text.h"
#include "core/root_app.h"
#include "reports/bb_walk_areas.h"
#include "reports/kwbb_doc.h"

namespace {

constexpr int kLastPass = 99;           // a pass prefix has at most two digits
constexpr std::size_t kCellsNamed = 5;  // the walk's end names at most these cells, then "等"

}  // namespace

CBbCalcWalk::CBbCalcWalk(const CKwbbDoc& document) : m_doc(document) {
    const CKwbbData& sheet = document.m_dataMain;
    m_strName = BbCalculatorReportName(document);
    m_areas = BbWalkAreas(document);
    const int layer = document.m_bHasSubTable ? 3 : 0;
    std::vector<std::string> texts;
    document.GetCellTexts(m_formulas, 1);
    document.GetCellTexts(texts, layer);
    m_calc.m_CurrentReport.Set(m_strName, sheet.nRowNum, sheet.nColNum, texts);
    m_calc.m_VarTable = sheet.varTable;
    m_calc.m_bStripComments = true;
    m_calc.m_bSelect = true;
    m_calc.m_nSelector = 0;
    m_calc.PrepareContext();
    // Until Run, the user steps one cell at a time.
    m_batch.StepByStep(true);
    if (!m_areas.empty()) {
        m_nColumn = m_areas.front().left;
        m_nRow = m_areas.front().top;
    }
    m_bEnded = m_areas.empty() || sheet.nRowNum <= 0 || sheet.nColNum <= 0;
    if (!m_bEnded) Load();
}

std::string CBbCalcWalk::AreaDescription() const {
    return BbAreaDescription(m_areas, m_doc.m_dataMain);
}

std::string CBbCalcWalk::CellName() const {
    return BbCellName(m_nColumn, m_nRow);
}

std::string& CBbCalcWalk::Formula() {
    return m_formulas[m_doc.m_dataMain.CellIndex(m_nColumn, m_nRow)];
}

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
    m_calc.m_nPrefix = 0;
    m_calc.m_nSelector = m_nPass;
    const std::string formula = Formula();
    bool ok = true;
    int pass = 0;
    if (BbBlankFormula(formula)) {
        m_strPrompt = "无公式!";
    } else {
        std::string value;
        int type = 0;
        ok = m_calc.Calculate(formula, value, type);
        pass = m_calc.m_nPrefix;
        if (!ok) {
            int code = 0;
            int position = 0;
            std::string message;
            m_calc.GetError(code, message, position);
            m_strPrompt = message.empty() ? "错误!" : message;
            if (pass == m_nPass) m_unvalued.insert(m_doc.m_dataMain.CellIndex(m_nColumn, m_nRow));
        } else if (pass == m_nPass) {
            m_strPrompt = "正确!";
            const std::size_t index = m_doc.m_dataMain.CellIndex(m_nColumn, m_nRow);
            m_unvalued.erase(index);  // corrected after a pause
            if (type == CCaculate::kNumber) {
                const CBbPair format = index < m_doc.m_dataMain.aNumFormat.size()
                                           ? m_doc.m_dataMain.aNumFormat[index]
                                           : CBbPair{2, 2};
                const double number = ReadLeadingDouble(value).value_or(0.0);
                value = FormatNumber(number, 0, std::max(format.x, 0), std::max(format.y, 0));
                std::erase(value, ',');
            }
            m_strResult = value;
            if (index < m_calc.m_CurrentReport.m_cells.size()) m_calc.m_CurrentReport.m_cells[index] = value;
        }
    }
    if (pass == m_nPass) ++m_nDone;
    return ok;
}

bool CBbCalcWalk::Advance() {
    if (m_bEnded) return false;
    const CBbRect& area = m_areas[m_nArea];
    if (++m_nColumn > area.right) {
        m_nColumn = area.left;
        ++m_nRow;
    }
    if (m_nRow <= area.bottom) return true;
    const int cells = (area.right - area.left + 1) * (area.bottom - area.top + 1);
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
    m_nDone = m_nDone < cells ? m_nDone : 0;
    m_nColumn = m_areas[m_nArea].left;
    m_nRow = m_areas[m_nArea].top;
    return true;
}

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

std::vector<std::string> CBbCalcWalk::MissingCodes() const {
    std::vector<std::string> lines;
    CDaoDatabase* db = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    if (!db) return lines;
    const code_refs::MissingCodeCheck check(db);
    const CKwbbData& sheet = m_doc.m_dataMain;
    const auto add = [&lines](std::vector<std::string> found) {
        for (std::string& line : found)
            if (std::ranges::find(lines, line) == lines.end()) lines.push_back(std::move(line));
    };
    for (const CBbRect& area : m_areas) {
        for (int row = area.top; row <= area.bottom; ++row) {
            for (int column = area.left; column <= area.right; ++column) {
                const std::size_t index = sheet.CellIndex(column, row);
                if (index >= m_formulas.size() || m_formulas[index].empty()) continue;
                const std::string where = m_strName + " " + BbCellName(column, row);
                add(check.Check(where, m_formulas[index]));
                for (const CKwVar& variable : m_calc.m_VarTable.m_vars)
                    if (variable.m_strName.size() > 1 &&
                        code_refs::NamesVariable(m_formulas[index], variable.m_strName))
                        add(check.Check(m_strName + "的变量" + variable.m_strName, variable.m_strExp,
                                        code_refs::TextSyntax::variable));
            }
        }
    }
    return lines;
}

void CBbCalcWalk::TellUnvalued() {
    // The last cell's "正确!" would speak for the whole run.
    if (m_unvalued.empty()) return;
    const int columns = std::max(m_doc.m_dataMain.nColNum, 1);
    std::string cells;
    std::size_t named = 0;
    for (const std::size_t index : m_unvalued) {
        if (named++ == kCellsNamed) {
            cells += "等";
            break;
        }
        cells += (cells.empty() ? "" : "、") +
                 BbCellName(static_cast<int>(index % static_cast<std::size_t>(columns)),
                            static_cast<int>(index / static_cast<std::size_t>(columns)));
    }
    m_strPrompt = "计算完毕，" + std::to_string(m_unvalued.size()) + "个公式没有得出数值：" + cells;
}
