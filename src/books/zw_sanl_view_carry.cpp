// The rows a printed detail book gains at its page breaks, the red rules under its totals and the
// argument that opens a row's voucher: plain functions over the book's rows, so they can be worked
// out without a printer.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "books/zw_sanl_view.h"
#include "core/number_text.h"

namespace {

using namespace sanl_column;

constexpr const char* kCarryOut = "  过  次  页";
constexpr const char* kCarryIn = "  承  前  页";

// Display positions of the columns the carrying reads and writes; -1 for one not displayed.
struct CarryColumns {
    explicit CarryColumns(const CZwSanLDoc& doc)
        : voucher(doc.FindDisplayColumn(kVoucher)),
          summary(doc.FindDisplayColumn(kSummary)),
          debitQty(doc.FindDisplayColumn(kDebitQty)),
          debitPrice(doc.FindDisplayColumn(kDebitPrice)),
          debit(doc.FindDisplayColumn(kDebit)),
          creditQty(doc.FindDisplayColumn(kCreditQty)),
          creditPrice(doc.FindDisplayColumn(kCreditPrice)),
          credit(doc.FindDisplayColumn(kCredit)) {}
    int voucher, summary, debitQty, debitPrice, debit, creditQty, creditPrice, credit;
};

// The sums since the last row without a voucher.
struct CarrySums {
    double debitQty = 0, debit = 0, creditQty = 0, credit = 0;
    std::vector<double> columns;
};

// A column that is not displayed has position -1 and a row may be short; both cases are dropped
// here, so the callers need no test of their own.
void Put(CKwDoc::Row& row, int position, const std::string& text) {
    if (position >= 0 && position < static_cast<int>(row.size())) row[position] = text;
}

double Read(const CKwDoc::Row& row, int position) {
    return position >= 0 && position < static_cast<int>(row.size()) ? TextToDouble(row[position]) : 0;
}

// Blank unless the quantity is clearly not zero and both figures have the same sign: 150 over 3
// gives 50 and so does -150 over -3, while 150 over -3 or over 0 gives an empty text.
std::string Price(double amount, double quantity) {
    if (std::fabs(quantity) > 0.00001 && amount * quantity > 0.00001)
        return sanl::Amount(amount / quantity, 0, 4);
    return {};
}

}  // namespace

namespace sanl {

// Breaks are counted on the index a row gets in the finished book, so each inserted row shifts the
// later breaks. With 30 rows a page, a voucher line due at index 29 ends up at 31: the carry-out
// at 29 closes the page and the carry-in at 30 opens the next. A total due at 29 stays there and
// nothing is inserted. With fewer than one row a page the book is left as it is.
void AddPageCarryRows(CZwSanLDoc& doc, int rowsPerPage, std::vector<int>& inserted) {
    inserted.clear();
    if (rowsPerPage < 1) return;
    const int g = rowsPerPage;
    // The hidden cells follow the displayed ones in a row, so the voucher number can be tested
    // even when its column is not displayed.
    const int hidden = doc.GetDisplayCount() + CZwSanLDoc::kHiddenVoucher;
    const CarryColumns at(doc);
    CKwDoc::Row empty;
    std::string emptyMark;
    doc.MakeEmptyRow(empty, emptyMark);
    const int multi = doc.m_nColumnCount;
    CarrySums sums;
    sums.columns.assign(static_cast<std::size_t>(std::max(0, multi)), 0);
    const auto hasVoucher = [hidden](const CKwDoc::Row& row) {
        return hidden < static_cast<int>(row.size()) && !row[hidden].empty();
    };

    // The book is copied once with the page lines put in as it goes, so a long book is never
    // shifted row by row: the index of a row is the number of rows copied before it.
    std::vector<CKwDoc::Row> rows;
    std::vector<std::string> marks;
    rows.reserve(doc.m_Rows.size() + 2 * (doc.m_Rows.size() / static_cast<std::size_t>(g) + 1));
    marks.reserve(rows.capacity());
    const auto append = [&](CKwDoc::Row row, std::string mark, bool pageLine) {
        if (pageLine) inserted.push_back(static_cast<int>(rows.size()));
        rows.push_back(std::move(row));
        marks.push_back(std::move(mark));
    };
    for (std::size_t source = 0; source < doc.m_Rows.size(); ++source) {
        CKwDoc::Row& row = doc.m_Rows[source];
        std::string mark = source < doc.m_RowMarks.size() ? doc.m_RowMarks[source] : emptyMark;
        const int i = static_cast<int>(rows.size());
        const bool voucher = hasVoucher(row);
        // A row without a voucher number, such as a total, restarts the sums. The new vector keeps
        // its old size because the loops below index it up to `multi`.
        if (!voucher) sums = CarrySums{0, 0, 0, 0, std::vector<double>(sums.columns.size(), 0)};
        if (i > 0 && i % g == g - 1 && voucher) {
            // The copied rows are asked, not doc.m_Rows, whose earlier rows have already been
            // moved out.
            if (!hasVoucher(rows.back())) {
                // The first voucher line after a total opens the next page.
                append(empty, emptyMark, true);
            } else {
                // A copy of the last row, so that the cells not overwritten below go over to the
                // next page with it.
                CKwDoc::Row carry = rows.back();
                const std::string carryMark = marks.back();
                // Only the displayed number is blanked. The hidden one stays, so both carry rows
                // still count as voucher lines here and in RuleCounts.
                Put(carry, at.voucher, "");
                Put(carry, at.summary, kCarryOut);
                Put(carry, at.debitQty, Amount(sums.debitQty, 0, 4));
                Put(carry, at.creditQty, Amount(sums.creditQty, 0, 4));
                Put(carry, at.debit, Amount(sums.debit, 0, 2));
                Put(carry, at.credit, Amount(sums.credit, 0, 2));
                Put(carry, at.debitPrice, Price(sums.debit, sums.debitQty));
                Put(carry, at.creditPrice, Price(sums.credit, sums.creditQty));
                // The multi-column amounts stand directly to the right of the summary: with the
                // summary at position 2, column 0 is at 3 and column 1 at 4.
                for (int j = 0; at.summary >= 0 && j < multi; ++j)
                    Put(carry, at.summary + 1 + j, Amount(sums.columns[static_cast<std::size_t>(j)], 0, 2));
                append(carry, carryMark, true);
                Put(carry, at.summary, kCarryIn);
                append(std::move(carry), carryMark, true);
            }
        }
        if (voucher) {
            // Added only after the break test, so a carry row holds just the lines above it:
            // debits of 100 and 50 before the break and 30 after it show 150 on both carry rows,
            // and the 30 counts towards the next carry.
            sums.debitQty += Read(row, at.debitQty);
            sums.debit += Read(row, at.debit);
            sums.creditQty += Read(row, at.creditQty);
            sums.credit += Read(row, at.credit);
            for (int j = 0; at.summary >= 0 && j < multi; ++j)
                sums.columns[static_cast<std::size_t>(j)] += Read(row, at.summary + 1 + j);
        }
        append(std::move(row), std::move(mark), false);
    }
    doc.m_Rows = std::move(rows);
    doc.m_RowMarks = std::move(marks);
}

// The indexes refer to the book with its page lines, so this has to run before other rows are
// added or removed. With six rows and {2, 3} recorded, rows 4 and 5 move to 2 and 3 and four rows
// remain.
void RemovePageRows(CZwSanLDoc& doc, std::vector<int>& inserted) {
    // One pass over the book: the recorded rows are left behind, the others close up.
    std::vector<bool> pageLine(doc.m_Rows.size(), false);
    for (int at : inserted)
        if (at >= 0 && at < static_cast<int>(pageLine.size())) pageLine[static_cast<std::size_t>(at)] = true;
    std::size_t kept = 0;
    for (std::size_t r = 0; r < doc.m_Rows.size(); ++r) {
        if (pageLine[r]) continue;
        // Until the first page line is met a row is already in its place, and moving it onto
        // itself could lose its contents.
        if (kept != r) {
            doc.m_Rows[kept] = std::move(doc.m_Rows[r]);
            if (r < doc.m_RowMarks.size()) doc.m_RowMarks[kept] = std::move(doc.m_RowMarks[r]);
        }
        ++kept;
    }
    doc.m_Rows.resize(kept);
    doc.m_RowMarks.resize(std::min(doc.m_RowMarks.size(), kept));
    inserted.clear();
}

// Entry 0 of the result belongs to row `first`. `last` is cut to the end of the book, and without
// a displayed summary column all counts stay 0.
std::vector<int> RuleCounts(const CZwSanLDoc& doc, int first, int last) {
    const int rows = static_cast<int>(doc.m_Rows.size());
    last = std::min(last, rows);
    std::vector<int> counts(static_cast<std::size_t>(std::max(0, last - first)), 0);
    const int summary = doc.FindDisplayColumn(kSummary);
    if (summary < 0) return counts;
    const int date = doc.GetDisplayCount() + CZwSanLDoc::kHiddenDate;
    const int voucher = doc.GetDisplayCount() + CZwSanLDoc::kHiddenVoucher;
    const auto cell = [&](int r, int c) -> std::string {
        const CKwDoc::Row& row = doc.m_Rows[static_cast<std::size_t>(r)];
        return c < static_cast<int>(row.size()) ? row[c] : std::string();
    };
    for (int r = std::max(0, first); r < last; ++r) {
        const std::string clean = CleanSummary(cell(r, summary));
        int count = 0;
        if (cell(r, voucher).empty()) {
            // A voucher line is ruled when it closes a block: it is the book's last row, a row
            // without a voucher follows, or the first six characters of the date change. The next
            // row is read from the whole book, so a range ending at `last` gives the same result
            // as a longer one.
            if (clean.starts_with("本") || clean.starts_with("结")) count = 1;
        } else if (r == rows - 1 || cell(r + 1, voucher).empty() ||
                   cell(r + 1, date).substr(0, 6) != cell(r, date).substr(0, 6)) {
            count = 1;
        }
        // Replaces the count found above. In a book of 100 rows "本年累计" gets two rules at row 98 or
        // 99, but one as a total at row 60.
        if (clean == "结转下年" || (clean == "本年累计" && r >= rows - 2)) count = 2;
        counts[static_cast<std::size_t>(r - first)] = count;
    }
    return counts;
}

// The month is padded to two digits: month 3 with voucher "12" gives "03_12", month 11 gives
// "11_12".
std::string VoucherArgument(int month, const std::string& voucher) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, month <= 9 ? "0%d_" : "%d_", month);
    return prefix + voucher;
}

}  // namespace sanl
