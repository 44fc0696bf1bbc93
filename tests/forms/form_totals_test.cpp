/*
 * Exercises the total line under a form: which rows are added up, how computed columns get their
 * value, and where the caption goes. ComputeTotals asks a callback for the cell texts, sums the
 * columns that carry totals, and lets a formula callback fill in computed columns from those sums.
 * Fixed data of 95 rows keeps the expected figures easy to work out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fixed_text.h"
#include "core/number_text.h"
#include "forms/form_totals.h"

namespace {

// 95 rows: a text column, two amounts (row r holds r + 1 and 1) and a computed column whose cells
// hold 100 each; its formula over the total line is column 1 - column 2.
const std::vector<KwTotalColumn> kColumns = {
    {false, 0, 0, 0, 0, 10},
    {true, 0, 1, 2, 2, 12},
    {true, 0, 1, 0, 2, 12},
    {true, 2, 2, 0, 2, 12},
};

std::string Cell(int row, int column) {
    switch (column) {
        case 1:
            return std::to_string(row + 1);
        case 2:
            return "1";
        case 3:
            return "100";
        default:
            return "摘要";
    }
}

bool Difference(std::vector<std::string>& line) {
    // Works on the sums already placed in the line, not on cells. The six decimals are only
    // intermediate: the total appears with the column's own decimals, as in 4,560 - 95 = 4,465.
    line[3] = FixedText(TextToDouble(line[1]) - TextToDouble(line[2]), 6);
    return true;
}

// Pages hold 40 rows, so first rows 0, 40 and 80 begin the three pages, the last with 15 rows.
KwTotalsPage Printed(int firstRow, bool perPage) {
    return {true, perPage, 95, firstRow, 40};
}

}  // namespace

TEST(FormTotals, RowsAndValuesPerPage) {
    struct Case {
        const char* name;
        KwTotalsPage page;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        // 1..95 sums to 4560; rows 1..80 to 3240; rows 41..80 to 2420; rows 81..95 to 1320.
        {"screen: all rows", {false, false, 95, 40, 40}, {"", "4,560.00", "95", "4,465"}},
        {"page 2 running total", Printed(40, false), {"", "3,240.00", "80", "3,160"}},
        {"page 2 per page", Printed(40, true), {"", "2,420.00", "40", "2,380"}},
        {"partial last page per page", Printed(80, true), {"", "1,320.00", "15", "1,305"}},
        {"partial last page running", Printed(80, false), {"", "4,560.00", "95", "4,465"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeTotals(kColumns, c.page, Cell, Difference), c.shown) << c.name;
}

TEST(FormTotals, ComputedAcrossVersusSummed) {
    // A copy, because the steps below change total modes one after another and build on each
    // other.
    std::vector<KwTotalColumn> columns = kColumns;
    const KwTotalsPage screen{false, false, 95, 0, 40};
    EXPECT_EQ(ComputeTotals(columns, screen, Cell, Difference)[3], "4,465");
    // Without formulas a computed column across shows nothing but its (empty) sum.
    EXPECT_EQ(ComputeTotals(columns, screen, Cell, nullptr)[3], "");
    // 95 cells of 100 give 9,500, where the formula would give 4,465.
    columns[3].totalMode = 1;  // summed: its own cells, even though it has a formula
    EXPECT_EQ(ComputeTotals(columns, screen, Cell, Difference)[3], "9,500");
    columns[1].totalMode = 0;  // numeric without total: no value
    EXPECT_EQ(ComputeTotals(columns, screen, Cell, Difference)[1], "");
    EXPECT_EQ(ComputeTotals(columns, {false, false, 95, 0, 40}, Cell, nullptr)[2], "95");
}

TEST(FormTotals, Caption) {
    struct Case {
        const char* name;
        std::vector<KwTotalColumn> columns;
        bool printing, perPage;
        int column;
        std::string text;
    };
    // A column with a total ends a run of caption candidates; in the text columns only the width
    // varies.
    const KwTotalColumn number{true, 0, 1, 0, 2, 12};
    const auto text = [](int width) { return KwTotalColumn{false, 0, 0, 0, 0, width}; };
    const Case cases[] = {
        {"width 6 unspread", {text(6), number}, false, false, 0, "合计"},
        {"width 7 one blank", {text(7), number}, false, false, 0, "合 计"},
        {"width 10 two blanks", {text(10), number}, false, false, 0, "合  计"},
        {"printed running total", {text(6), number}, true, false, 0, "累计"},
        {"printed per page", {text(6), number}, true, true, 0, "合计"},
        {"after numeric columns, widest of the run",
         {number, text(4), text(8), text(8), number, text(20)},
         false,
         false,
         2,
         "合 计"},
        {"no column without totals", {number, number}, false, false, -1, ""},
    };
    for (const Case& c : cases) {
        const KwTotalCaption caption = TotalCaption(c.columns, c.printing, c.perPage);
        EXPECT_EQ(caption.column, c.column) << c.name;
        EXPECT_EQ(caption.text, c.text) << c.name;
    }
}
