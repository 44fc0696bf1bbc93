// The computed columns and the scale factors of a document.
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/calculator_comments.h"
#include "core/number_text.h"
#include "forms/acc_calc.h"
#include "forms/kw_doc.h"
#include "platform/prompt.h"

namespace {

std::string ColumnVariable(int position) {
    return "#c" + std::to_string(position + 1);
}

// What the calculator reads for a cell: numbers without separators, texts as literals.
std::string VariableExpression(const std::string& cell, bool numeric) {
    return numeric ? StrReplace(cell, ",", "") : "\"" + cell + "\"";
}

struct OrderedFormula {
    int order = 0;
    int column = 0;
    std::string formula;
};

// Comments out, order prefix read, column ranges written out; nothing when a step fails.
std::optional<OrderedFormula> PrepareFormula(const std::string& formula) {
    std::string note;
    auto text = calc::StripLineComments(formula);
    if (text) text = calc::StripBlockComments(*text);
    if (text) text = calc::StripBraceComments(*text, note);
    if (!text) return std::nullopt;
    calc::SelectorPrefix prefix = calc::ReadSelectorPrefix(*text);
    return OrderedFormula{prefix.number, 0, ExpandColumnRanges(prefix.rest)};
}

// An exchange sort: a formula moves ahead only past larger order numbers, so equal ones keep
// their display order.
void SortByOrder(std::vector<OrderedFormula>& formulas) {
    for (std::size_t j = 0; j < formulas.size(); ++j)
        for (std::size_t k = j + 1; k < formulas.size(); ++k)
            if (formulas[k].order < formulas[j].order) std::swap(formulas[j], formulas[k]);
}

// The number a cell reads as: separators and surrounding blanks aside, 0 for anything else.
double CellNumber(const std::string& cell) {
    const std::string text = StrReplace(cell, ",", "");
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return 0.0;
    return TextToDouble(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

CKwVar* FindVariable(CCaculateChild& calc, const std::string& name) {
    for (CKwVar& var : calc.m_VarTable.m_vars)
        if (var.m_strName == name) return &var;
    return nullptr;
}

}  // namespace

bool CKwDoc::CompileFormulas(CCaculateChild& calc, KwCompiledFormulas& compiled) {
    compiled = {};
    std::vector<OrderedFormula> formulas;
    for (int position = 0; position < GetDisplayCount(); ++position) {
        const KwColumnWork& work = DisplayedWork(position);
        if (work.kind != kComputedColumn) continue;
        formulas.push_back(OrderedFormula{0, position, work.formula});
    }
    if (formulas.empty() || m_Rows.empty()) return false;
    for (OrderedFormula& entry : formulas) {
        const auto prepared = PrepareFormula(entry.formula);
        if (!prepared) {
            platform::prompt().message("栏公式：“" + entry.formula + "”出错！");
            return false;
        }
        entry.order = prepared->order;
        entry.formula = prepared->formula;
    }
    SortByOrder(formulas);
    for (OrderedFormula& entry : formulas) {
        compiled.columns.push_back(entry.column);
        compiled.formulas.push_back(std::move(entry.formula));
    }

    calc.m_VarTable.SetDefaults();  // "#z": the document's year file
    for (int position = 0; position < GetDisplayCount(); ++position) {
        const bool numeric = IsNumericType(DisplayedWork(position).type);
        calc.m_VarTable.m_vars.push_back(
            {ColumnVariable(position), "", numeric ? CCaculate::kNumber : CCaculate::kText, ""});
    }
    calc.PrepareContext();
    calc.m_bStripComments = true;
    calc.m_bSelect = true;
    return true;
}

void CKwDoc::EvaluateRowFormulas(CCaculateChild& calc, const KwCompiledFormulas& compiled, Row& row) {
    const int displayed = std::min(GetDisplayCount(), static_cast<int>(row.size()));
    for (int position = 0; position < displayed; ++position) {
        if (CKwVar* var = FindVariable(calc, ColumnVariable(position)))
            var->m_strExp = VariableExpression(row[position], var->m_nType == CCaculate::kNumber);
    }
    calc.m_nSelector = 0;
    for (std::size_t i = 0; i < compiled.formulas.size(); ++i) {
        const int position = compiled.columns[i];
        if (position >= displayed) continue;
        std::string value;
        int type = 0;
        if (!calc.Calculate(compiled.formulas[i], value, type)) value.clear();
        row[position] = value;
        // A later formula of the same row sees the new value at once.
        if (CKwVar* var = FindVariable(calc, ColumnVariable(position)))
            var->m_strExp = VariableExpression(value, var->m_nType == CCaculate::kNumber);
    }
}

void CKwDoc::Recalculate() {
    CCaculateChild calc;
    KwCompiledFormulas compiled;
    if (!CompileFormulas(calc, compiled)) return;
    // A fetch function in a column is answered for all rows from one grouped read, not a query per row.
    const std::shared_ptr<void> run = BeginCalculationRun(calc);
    for (Row& row : m_Rows)
        EvaluateRowFormulas(calc, compiled, row);
}

void CKwDoc::RecalculateNumbers() {
    struct NumberColumn {
        std::size_t position;
        const KwColumnWork* work;
        double factor;
    };
    std::vector<NumberColumn> columns;
    for (int position = 0; position < GetDisplayCount(); ++position) {
        const KwColumnWork& work = DisplayedWork(position);
        if (IsNumericType(work.type))
            columns.push_back({static_cast<std::size_t>(position), &work, std::pow(10.0, work.scale)});
    }
    if (columns.empty()) return;
    // Row by row: a book's rows run to megabytes, read once rather than once per numeric column.
    for (Row& row : m_Rows) {
        for (const NumberColumn& column : columns) {
            // An empty cell reads as nought, which is written empty again; a cell already written
            // as its number would be is left as it is.
            if (column.position >= row.size()) break;
            std::string& cell = row[column.position];
            if (cell.empty()) continue;
            if (column.work->scale == 0 && IsPlainNumberText(cell, column.work->maxDecimals)) continue;
            cell = PlainNumber(CellNumber(cell) * column.factor, 0, column.work->maxDecimals);
        }
    }
}
