#include "forms/form_totals.h"

#include <algorithm>

#include "core/number_text.h"
#include "forms/acc_calc.h"
#include "forms/kw_doc.h"

std::pair<int, int> TotalRowRange(const KwTotalsPage& page) {
    if (!page.printing) return {0, page.bodyRows - 1};
    // Without per-page totals a printed page shows the running total from the first row.
    const int first = page.perPage ? page.firstRow : 0;
    const int last = std::min(page.firstRow + page.rowsPerPage - 1, page.bodyRows - 1);
    return {first, last};
}

std::vector<std::string> ComputeTotals(const std::vector<KwTotalColumn>& columns, const KwTotalsPage& page,
                                       const KwTotalCell& cell, const KwTotalFormulas& formulas) {
    const int count = static_cast<int>(columns.size());
    std::vector<double> sums(columns.size(), 0.0);
    const auto [first, last] = TotalRowRange(page);
    for (int row = first; row <= last; ++row)
        for (int c = 0; c < count; ++c)
            if (columns[c].Summed()) sums[c] += TextToDouble(cell(row, c));

    std::vector<std::string> line(columns.size());
    for (int c = 0; c < count; ++c)
        line[c] = StrReplace(FormatNumber(sums[c], 0, 0, 6), ",", "");
    const std::vector<std::string> summed = line;
    if (formulas && formulas(line))
        for (int c = 0; c < count; ++c)
            if (columns[c].Summed())
                line[c] = summed[c];  // a summed column shows its sum even when it has a formula

    std::vector<std::string> shown(columns.size());
    for (int c = 0; c < count; ++c)
        if (columns[c].Shown())
            shown[c] = FormatNumber(TextToDouble(line[c]), 0, columns[c].minDecimals, columns[c].maxDecimals);
    return shown;
}

std::vector<KwTotalColumn> TotalColumnsOf(const CKwDoc& doc) {
    std::vector<KwTotalColumn> columns;
    for (int p = 0; p < doc.GetDisplayCount(); ++p) {
        const KwColumnWork& work = doc.DisplayedWork(p);
        const CFormColumn& def = doc.Definition().columns.at(doc.GetDisplayColumn(p));
        columns.push_back({work.type.starts_with("NUMBER"), work.kind, work.totalMode, work.minDecimals,
                           work.maxDecimals, def.DisplayWidth()});
    }
    return columns;
}

std::vector<std::string> ComputeTotals(CKwDoc& doc, const KwTotalsPage& page) {
    const auto cell = [&doc](int row, int column) {
        KwCellText text;
        return doc.GetCellText(row, column, "TEXT", text) ? text.text : std::string();
    };
    const auto formulas = [&doc](std::vector<std::string>& line) {
        CCaculateChild calc;
        KwCompiledFormulas compiled;
        if (!doc.CompileFormulas(calc, compiled)) return false;
        doc.EvaluateRowFormulas(calc, compiled, line);
        return true;
    };
    return ComputeTotals(TotalColumnsOf(doc), page, cell, formulas);
}

KwTotalCaption TotalCaption(const std::vector<KwTotalColumn>& columns, bool printing, bool perPage) {
    KwTotalCaption caption;
    std::size_t c = 0;
    while (c < columns.size() && columns[c].TakesPart())
        ++c;
    for (; c < columns.size() && !columns[c].TakesPart(); ++c)
        if (caption.column < 0 || columns[c].width > columns[caption.column].width)
            caption.column = static_cast<int>(c);
    if (caption.column < 0) return caption;
    const bool sum = perPage || !printing;
    const int width = columns[caption.column].width;
    caption.text = sum ? "合" : "累";
    if (width >= 7) caption.text += std::string((width - 4) / 3, ' ');
    caption.text += "计";
    return caption;
}
