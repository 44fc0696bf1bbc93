#pragma once
// What the calculation walk and the audit walk share: the areas a walk covers, the name under which
// the calculator knows the report, and the texts that name cells and areas.
#include <string>
#include <vector>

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
