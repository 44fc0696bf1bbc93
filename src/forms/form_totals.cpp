/*
 * Works out the total line of a form: the rows a page covers are added up, the sums become plain
 * text, formulas run across that text, and the shown columns are formatted last. The overload
 * taking a CKwDoc only wraps the document as columns, a cell reader and a formula evaluator, so
 * the arithmetic itself needs no document. Columns, sums and texts are matched by display position
 * throughout. The functions made by CellsOf and FormulasOf hold the document by reference and must
 * not outlive it.
 */
#include "forms/form_totals.h"

#include <algorithm>

#include "core/number_text.h"
#include "forms/acc_calc.h"
#include "forms/kw_doc.h"

std::pair<int, int> TotalRowRange(const KwTotalsPage& page) {
    if (!page.printing) return {0, page.bodyRows - 1};
    // Without per-page totals a printed page shows the running total from the first row.
    const int first = page.perPage ? page.firstRow : 0;
    // With first row 20, 10 rows a page and 25 body rows, this gives 24: a per-page total covers
    // 20 to 24, a running one 0 to 24. No body rows give -1, so the summing loop does not run.
    const int last = std::min(page.firstRow + page.rowsPerPage - 1, page.bodyRows - 1);
    return {first, last};
}

void AddRowToSums(const std::vector<KwTotalColumn>& columns, int row, const KwTotalCell& cell,
                  std::vector<double>& sums) {
    for (std::size_t c = 0; c < columns.size() && c < sums.size(); ++c)
        if (columns[c].Summed()) sums[c] += TextToDouble(cell(row, static_cast<int>(c)));
}

std::vector<std::string> TotalLineTexts(const std::vector<KwTotalColumn>& columns,
                                        const std::vector<double>& sums, const KwTotalFormulas& formulas) {
    std::vector<std::string> line(columns.size());
    for (std::size_t c = 0; c < columns.size() && c < sums.size(); ++c)
        line[c] = PlainNumber(sums[c], 0, 6);
    // Copied before the formulas run, because they write into the same line and may overwrite a
    // summed column.
    const std::vector<std::string> summed = line;
    if (formulas && formulas(line))
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].Summed())
                line[c] = summed[c];  // a summed column shows its sum even when it has a formula
    return line;
}

std::vector<std::string> ShownTotals(const std::vector<KwTotalColumn>& columns,
                                     const std::vector<std::string>& line) {
    std::vector<std::string> shown(columns.size());
    for (std::size_t c = 0; c < columns.size() && c < line.size(); ++c)
        if (columns[c].Shown())
            shown[c] = FormatNumber(TextToDouble(line[c]), 0, columns[c].minDecimals, columns[c].maxDecimals);
    return shown;
}

std::vector<std::string> ComputeTotals(const std::vector<KwTotalColumn>& columns, const KwTotalsPage& page,
                                       const KwTotalCell& cell, const KwTotalFormulas& formulas) {
    std::vector<double> sums(columns.size(), 0.0);
    const auto [first, last] = TotalRowRange(page);
    for (int row = first; row <= last; ++row)
        AddRowToSums(columns, row, cell, sums);
    return ShownTotals(columns, TotalLineTexts(columns, sums, formulas));
}

std::vector<KwTotalColumn> TotalColumnsOf(const CKwDoc& doc) {
    std::vector<KwTotalColumn> columns;
    for (int p = 0; p < doc.GetDisplayCount(); ++p) {
        const KwColumnWork& work = doc.DisplayedWork(p);
        // The work data goes by display position, the definition by the column number behind it;
        // at() throws if that number has no definition.
        const CFormColumn& def = doc.Definition().columns.at(doc.GetDisplayColumn(p));
        columns.push_back({work.type.starts_with("NUMBER"), work.kind, work.totalMode, work.minDecimals,
                           work.maxDecimals, def.DisplayWidth()});
    }
    return columns;
}

KwTotalCell CellsOf(const CKwDoc& doc) {
    return [&doc](int row, int column) {
        KwCellText text;
        return doc.GetCellText(row, column, "TEXT", text) ? text.text : std::string();
    };
}

KwTotalFormulas FormulasOf(CKwDoc& doc) {
    // Compiles on each call, so a formula changed since the last total is taken up.
    return [&doc](std::vector<std::string>& line) {
        CCaculateChild calc;
        KwCompiledFormulas compiled;
        if (!doc.CompileFormulas(calc, compiled)) return false;
        doc.EvaluateRowFormulas(calc, compiled, line);
        return true;
    };
}

std::vector<std::string> ComputeTotals(CKwDoc& doc, const KwTotalsPage& page) {
    return ComputeTotals(TotalColumnsOf(doc), page, CellsOf(doc), FormulasOf(doc));
}

KwTotalCaption TotalCaption(const std::vector<KwTotalColumn>& columns, bool printing, bool perPage) {
    KwTotalCaption caption;
    std::size_t c = 0;
    while (c < columns.size() && columns[c].TakesPart())
        ++c;
    // The strict comparison keeps the leftmost of equally wide columns.
    for (; c < columns.size() && !columns[c].TakesPart(); ++c)
        if (caption.column < 0 || columns[c].width > columns[caption.column].width)
            caption.column = static_cast<int>(c);
    if (caption.column < 0) return caption;
    const bool sum = perPage || !printing;
    const int width = columns[caption.column].width;
    caption.text = sum ? "合" : "累";
    // A width of 10 puts (10 - 4) / 3 = 2 blanks between the two characters; below 7 there are
    // none.
    if (width >= 7) caption.text += std::string((width - 4) / 3, ' ');
    caption.text += "计";
    return caption;
}
