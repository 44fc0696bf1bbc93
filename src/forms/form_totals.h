#pragma once
// The total line under a form's body: which columns are summed, the rows a page's total covers,
// the computed columns worked out across the total line, and the caption beside the values.
// Kept apart from the view so that the totals can be worked out for any page without painting.
#include <functional>
#include <string>
#include <vector>

class CKwDoc;

// What the total line needs to know of one displayed column.
struct KwTotalColumn {
    bool numeric = false;
    int kind = 0;       // 0 fixed, 1 formula, 2 computed
    int totalMode = 0;  // 0 none, 1 vertical sum, 2 computed across the total line
    int minDecimals = 0;
    int maxDecimals = 0;
    int width = 0;  // display width in characters

    bool TakesPart() const { return numeric || kind != 0; }
    bool Summed() const { return TakesPart() && totalMode == 1; }
    bool Shown() const { return TakesPart() && totalMode != 0; }
};

// The page whose total is drawn.
struct KwTotalsPage {
    bool printing = false;
    bool perPage = false;  // the definition's per-page totals flag
    int bodyRows = 0;
    int firstRow = 0;
    int rowsPerPage = 0;
};

// The first and last body row the total covers ([0, -1] for none).
std::pair<int, int> TotalRowRange(const KwTotalsPage& page);

using KwTotalCell = std::function<std::string(int row, int column)>;
// Works the computed columns out across the total line; false when the form has no formulas.
using KwTotalFormulas = std::function<bool(std::vector<std::string>& line)>;

// Adds one body row's summed columns to the sums.
void AddRowToSums(const std::vector<KwTotalColumn>& columns, int row, const KwTotalCell& cell,
                  std::vector<double>& sums);
// The total line before formatting: each sum with up to six decimals and no commas, the computed
// columns worked out across it; a summed column keeps its sum.
std::vector<std::string> TotalLineTexts(const std::vector<KwTotalColumn>& columns,
                                        const std::vector<double>& sums, const KwTotalFormulas& formulas);
// The texts drawn: formatted with each shown column's decimals, blank for the others and for zero.
std::vector<std::string> ShownTotals(const std::vector<KwTotalColumn>& columns,
                                     const std::vector<std::string>& line);

// The shown texts of the total line, one per displayed column: formatted with the column's
// decimals, blank for a column not shown and for zero.
std::vector<std::string> ComputeTotals(const std::vector<KwTotalColumn>& columns, const KwTotalsPage& page,
                                       const KwTotalCell& cell, const KwTotalFormulas& formulas);

// The same for a form document, its columns and formulas.
std::vector<KwTotalColumn> TotalColumnsOf(const CKwDoc& doc);
KwTotalCell CellsOf(const CKwDoc& doc);
KwTotalFormulas FormulasOf(CKwDoc& doc);
std::vector<std::string> ComputeTotals(CKwDoc& doc, const KwTotalsPage& page);

struct KwTotalCaption {
    int column = -1;  // -1: no caption
    std::string text;
};
// "合计", or "累计" on a printed page without per-page totals, spread over a wide column, in the
// widest of the first run of columns that take no part in totals.
KwTotalCaption TotalCaption(const std::vector<KwTotalColumn>& columns, bool printing, bool perPage);
