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

void Put(CKwDoc::Row& row, int position, const std::string& text) {
    if (position >= 0 && position < static_cast<int>(row.size())) row[position] = text;
}

double Read(const CKwDoc::Row& row, int position) {
    return position >= 0 && position < static_cast<int>(row.size()) ? TextToDouble(row[position]) : 0;
}

std::string Price(double amount, double quantity) {
    if (std::fabs(quantity) > 0.00001 && amount * quantity > 0.00001)
        return sanl::Amount(amount / quantity, 0, 4);
    return {};
}

void InsertRow(CZwSanLDoc& doc, int at, CKwDoc::Row row, std::string mark, std::vector<int>& inserted) {
    doc.m_Rows.insert(doc.m_Rows.begin() + at, std::move(row));
    doc.m_RowMarks.insert(doc.m_RowMarks.begin() + std::min<std::size_t>(at, doc.m_RowMarks.size()),
                          std::move(mark));
    inserted.push_back(at);
}

}  // namespace

namespace sanl {

void AddPageCarryRows(CZwSanLDoc& doc, int rowsPerPage, std::vector<int>& inserted) {
    inserted.clear();
    if (rowsPerPage < 1) return;
    const int g = rowsPerPage;
    const int hidden = doc.GetDisplayCount() + CZwSanLDoc::kHiddenVoucher;
    const CarryColumns at(doc);
    CKwDoc::Row empty;
    std::string emptyMark;
    doc.MakeEmptyRow(empty, emptyMark);
    const int multi = doc.m_nColumnCount;
    CarrySums sums;
    sums.columns.assign(static_cast<std::size_t>(std::max(0, multi)), 0);
    const auto hasVoucher = [&](int i) {
        const CKwDoc::Row& row = doc.m_Rows[static_cast<std::size_t>(i)];
        return hidden < static_cast<int>(row.size()) && !row[hidden].empty();
    };

    for (int i = 0; i < static_cast<int>(doc.m_Rows.size()); ++i) {
        if (!hasVoucher(i)) sums = CarrySums{0, 0, 0, 0, std::vector<double>(sums.columns.size(), 0)};
        if (i > 0 && i % g == g - 1 && hasVoucher(i)) {
            if (!hasVoucher(i - 1)) {
                // The first voucher line after a total opens the next page.
                InsertRow(doc, i, empty, emptyMark, inserted);
                ++i;
            } else {
                CKwDoc::Row carry = doc.m_Rows[static_cast<std::size_t>(i - 1)];
                const std::string mark = doc.m_RowMarks[static_cast<std::size_t>(i - 1)];
                Put(carry, at.voucher, "");
                Put(carry, at.summary, kCarryOut);
                Put(carry, at.debitQty, Amount(sums.debitQty, 0, 4));
                Put(carry, at.creditQty, Amount(sums.creditQty, 0, 4));
                Put(carry, at.debit, Amount(sums.debit, 0, 2));
                Put(carry, at.credit, Amount(sums.credit, 0, 2));
                Put(carry, at.debitPrice, Price(sums.debit, sums.debitQty));
                Put(carry, at.creditPrice, Price(sums.credit, sums.creditQty));
                for (int j = 0; at.summary >= 0 && j < multi; ++j)
                    Put(carry, at.summary + 1 + j, Amount(sums.columns[static_cast<std::size_t>(j)], 0, 2));
                InsertRow(doc, i, carry, mark, inserted);
                Put(carry, at.summary, kCarryIn);
                InsertRow(doc, i + 1, carry, mark, inserted);
                i += 2;
            }
        }
        if (hasVoucher(i)) {
            const CKwDoc::Row& row = doc.m_Rows[static_cast<std::size_t>(i)];
            sums.debitQty += Read(row, at.debitQty);
            sums.debit += Read(row, at.debit);
            sums.creditQty += Read(row, at.creditQty);
            sums.credit += Read(row, at.credit);
            for (int j = 0; at.summary >= 0 && j < multi; ++j)
                sums.columns[static_cast<std::size_t>(j)] += Read(row, at.summary + 1 + j);
        }
    }
}

void RemovePageRows(CZwSanLDoc& doc, std::vector<int>& inserted) {
    for (auto it = inserted.rbegin(); it != inserted.rend(); ++it) {
        const auto at = static_cast<std::size_t>(*it);
        if (at < doc.m_Rows.size()) doc.m_Rows.erase(doc.m_Rows.begin() + static_cast<std::ptrdiff_t>(at));
        if (at < doc.m_RowMarks.size())
            doc.m_RowMarks.erase(doc.m_RowMarks.begin() + static_cast<std::ptrdiff_t>(at));
    }
    inserted.clear();
}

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
            if (clean.starts_with("本") || clean.starts_with("结")) count = 1;
        } else if (r == rows - 1 || cell(r + 1, voucher).empty() ||
                   cell(r + 1, date).substr(0, 6) != cell(r, date).substr(0, 6)) {
            count = 1;
        }
        if (clean == "结转下年" || (clean == "本年累计" && r >= rows - 2)) count = 2;
        counts[static_cast<std::size_t>(r - first)] = count;
    }
    return counts;
}

std::string VoucherArgument(int month, const std::string& voucher) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, month <= 9 ? "0%d_" : "%d_", month);
    return prefix + voucher;
}

}  // namespace sanl
