#pragma once
// What the calculation walk and the audit walk share: the areas a walk covers, the name under which
// the calculator knows the report, and the texts that name cells and areas.
#include <optional>
#include <string>
#include <vector>

#include "core/code_places.h"
#include "reports/kwbb_data.h"

class CKwbbDoc;

// "A1" for column 0, row 0.
std::string BbCellName(int column, int row);
// A formula of blanks only is no formula.
bool BbBlankFormula(const std::string& text);
// The whole sheet, the current cell or the selected areas, as the sheet's selection mode says.
std::vector<CBbRect> BbWalkAreas(const CKwbbDoc& document);
// The report's files, or for a report in the year file "<year file>\<number>\<sub-table>", which
// leads the calculator back to it.
std::string BbCalculatorReportName(const CKwbbDoc& document);
// "单元格：A1", "全部：A1 至 C9", "单区域：…" or "多区域：共 n 个区域".
std::string BbAreaDescription(const std::vector<CBbRect>& areas, const CKwbbData& sheet);

// The year file's codes, read once for a walk; none while no year file is open or it cannot be read
// now (its fetch formulas then fail on their own).
std::optional<code_refs::MissingCodeCheck> BbYearCodes();
// A code a formula names, itself or through a report variable it uses, that the year file lacks:
// a fetch of it finds no line, and its blank is no figure.
struct BbMissingCode {
    std::string variable;  // "#a", or empty for the formula itself
    std::string what;      // "科目“9999”不存在"
};
std::vector<BbMissingCode> BbMissingCodes(const code_refs::MissingCodeCheck& check,
                                          const CKwVarTable& variables, const std::string& formula);
