#include "reports/bb_audit.h"

#include <algorithm>
#include <cmath>

#include "reports/bb_walk_areas.h"
#include "reports/kwbb_doc.h"

CBbAuditWalk::CBbAuditWalk(const CKwbbDoc& document) : m_doc(document) {
    const CKwbbData& sheet = document.m_dataMain;
    // The caption names the report's files; the calculator's current report needs a name that
    // leads back to the report, which for one in the year file is "<year file>\<number>\<sub-table>".
    m_strName = document.m_bHasSubTable ? document.m_strSubPathName : document.m_strPathName;
    const std::string slotName = BbCalculatorReportName(document);
    m_areas = BbWalkAreas(document);
    std::vector<std::string> texts;
    document.GetCellTexts(m_formulas, 2);
    document.GetCellTexts(texts, document.m_bHasSubTable ? 3 : 0);
    m_calc.m_CurrentReport.Set(slotName, sheet.nRowNum, sheet.nColNum, texts);
    m_calc.m_VarTable = sheet.varTable;
    m_calc.m_bStripComments = true;
    m_calc.m_bSelect = false;
    m_calc.PrepareContext();
    m_codes = BbYearCodes();
    if (!m_areas.empty()) {
        m_nColumn = m_areas.front().left;
        m_nRow = m_areas.front().top;
    }
    m_bEnded = m_areas.empty() || sheet.nRowNum <= 0 || sheet.nColNum <= 0;
}

std::string CBbAuditWalk::AreaDescription() const {
    return BbAreaDescription(m_areas, m_doc.m_dataMain);
}

bool CBbAuditWalk::AtStart() const {
    return !m_areas.empty() && m_nArea == 0 && m_nColumn == m_areas.front().left &&
           m_nRow == m_areas.front().top;
}

bool CBbAuditWalk::Check() {
    m_calc.m_nCurrentColumn = m_nColumn;
    m_calc.m_nCurrentRow = m_nRow;
    const std::size_t index = m_doc.m_dataMain.CellIndex(m_nColumn, m_nRow);
    const std::string formula = index < m_formulas.size() ? m_formulas[index] : std::string();
    if (BbBlankFormula(formula)) return true;
    m_calc.m_nPrefix = 0;
    double value = 0;
    bool ok = m_calc.CalculateNumber(formula, value);
    if (m_calc.m_nPrefix != 0) return true;  // a formula of a later pass is evaluated but not listed
    BbAuditRow row{BbCellName(m_nColumn, m_nRow), m_calc.GetNote(), {}, formula};
    // A fetch of a code the year file lacks finds nothing, and a comparison with its blank is no verdict.
    const std::vector<BbMissingCode> missing =
        ok && m_codes ? BbMissingCodes(*m_codes, m_calc.m_VarTable, formula) : std::vector<BbMissingCode>{};
    if (!missing.empty()) {
        ok = false;
        const BbMissingCode& first = missing.front();
        row.result =
            "公式错误：" + (first.variable.empty() ? "" : "变量" + first.variable + "：") + first.what;
    } else if (ok) {
        row.result = std::trunc(value) != 0 ? "正确!" : "错误!";
    } else {
        int code = 0;
        int position = 0;
        std::string message;
        m_calc.GetError(code, message, position);
        row.result = "公式错误：" + message;
    }
    // A cell reached twice keeps one row, in its first place.
    const auto same = std::ranges::find_if(m_rows, [&](const BbAuditRow& r) { return r.cell == row.cell; });
    if (same != m_rows.end()) {
        *same = row;
        m_nLastRow = static_cast<int>(same - m_rows.begin());
    } else {
        m_rows.push_back(row);
        m_nLastRow = static_cast<int>(m_rows.size()) - 1;
    }
    return ok;
}

bool CBbAuditWalk::Advance() {
    if (m_bEnded) return false;
    const CBbRect& area = m_areas[m_nArea];
    if (++m_nColumn > area.right) {
        m_nColumn = area.left;
        ++m_nRow;
    }
    if (m_nRow <= area.bottom) return true;
    if (++m_nArea >= m_areas.size()) {
        m_bEnded = true;
        return false;
    }
    m_nColumn = m_areas[m_nArea].left;
    m_nRow = m_areas[m_nArea].top;
    return true;
}

void CBbAuditWalk::Run(bool pauseOnError) {
    while (!m_bEnded) {
        const bool ok = Check();
        if (!ok && pauseOnError) return;
        if (!Advance()) return;
    }
}

void CBbAuditWalk::Step() {
    if (!m_bEnded && Advance()) Check();
}
