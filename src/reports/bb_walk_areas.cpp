/*
 * Helps code that walks over a report's cells: it turns the selection into rectangles, builds
 * names and descriptions for them, and lists codes a formula needs but the year file lacks. A walk
 * can read the codes once with BbYearCodes and pass that result to BbMissingCodes for one formula
 * after another. Columns and rows count from zero inside and are shown from one.
 */
#include "reports/bb_walk_areas.h"

#include "core/root_app.h"
#include "core/text_basics.h"
#include "platform/sql_error.h"
#include "reports/kwbb_doc.h"

std::string BbCellName(int column, int row) {
    return ColumnIndexToLetters(column) + std::to_string(row + 1);
}

bool BbBlankFormula(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Rectangles include their right and bottom edges, hence the minus one: 3 columns by 9 rows give
// 0, 0, 2, 8.
std::vector<CBbRect> BbWalkAreas(const CKwbbDoc& document) {
    const CKwbbData& sheet = document.m_dataMain;
    if (sheet.nSelMode == 0) return {{0, 0, sheet.nColNum - 1, sheet.nRowNum - 1}};
    if (sheet.nSelMode == 1) return {{sheet.ptCur.x, sheet.ptCur.y, sheet.ptCur.x, sheet.ptCur.y}};
    return document.SelectedAreas();
}

// For save kind 0 the name is a file path, that of the sub-table if there is one. Otherwise number
// 7 with sub-table 3 gives the database name followed by \7\3.
std::string BbCalculatorReportName(const CKwbbDoc& document) {
    if (document.m_nSaveKind == 0)
        return document.m_bHasSubTable ? document.m_strSubPathName : document.m_strPathName;
    const CDaoDatabase* db = document.Database();
    return (db ? db->name() : std::string()) + "\\" + std::to_string(document.m_nReportNo) + "\\" +
           document.m_strSubNo;
}

std::string BbAreaDescription(const std::vector<CBbRect>& areas, const CKwbbData& sheet) {
    if (areas.size() > 1) return "多区域：共 " + std::to_string(areas.size()) + " 个区域";
    if (areas.empty()) return {};
    const CBbRect& area = areas.front();
    // Tested before the whole sheet, so a sheet of one cell is described as a cell.
    if (area.left == area.right && area.top == area.bottom)
        return "单元格：" + BbCellName(area.left, area.top);
    const bool whole = area.left == 0 && area.top == 0 && area.right == sheet.nColNum - 1 &&
                       area.bottom == sheet.nRowNum - 1;
    return std::string(whole ? "全部" : "单区域") + "：" + BbCellName(area.left, area.top) + " 至 " +
           BbCellName(area.right, area.bottom);
}

std::optional<code_refs::MissingCodeCheck> BbYearCodes() {
    CDaoDatabase* db = CRootApp::Instance() ? CRootApp::Instance()->GetYearDatabase() : nullptr;
    if (!db) return std::nullopt;
    try {
        return code_refs::MissingCodeCheck(db);
    } catch (const platform::SqlError&) {
        return std::nullopt;
    }
}

std::vector<BbMissingCode> BbMissingCodes(const code_refs::MissingCodeCheck& check,
                                          const CKwVarTable& variables, const std::string& formula) {
    std::vector<BbMissingCode> missing;
    for (std::string& what : check.Missing(formula))
        missing.push_back({{}, std::move(what)});
    // Names of one character or none are skipped. A variable's expression is checked only if the
    // formula names the variable, and its findings carry that name; the formula's own findings
    // come first with an empty name.
    for (const CKwVar& variable : variables.m_vars)
        if (variable.m_strName.size() > 1 && code_refs::NamesVariable(formula, variable.m_strName))
            for (std::string& what : check.Missing(variable.m_strExp, code_refs::TextSyntax::variable))
                missing.push_back({variable.m_strName, std::move(what)});
    return missing;
}
