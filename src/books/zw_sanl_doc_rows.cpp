// The rows of a book from the loaders' lines, with the year-end line when the year was carried forward.
#include <algorithm>
#include <array>
#include <cmath>

#include "books/book_queries.h"
#include "books/zw_sanl_doc.h"
#include "core/month_calendar.h"
#include "forms/form_column_text.h"
#include "ui/kw_wait_wnd.h"

namespace {

using namespace sanl_column;

constexpr const char* kYearEnd = "  结 转 下 年";

// Quantity times amount above the limit: a unit price means something.
double UnitPrice(double amount, double quantity) {
    // The product is positive when both values have the same sign, so the price comes out
    // positive: 50 over 4 and -50 over -4 both give 12.5. An amount of -50 with a quantity of 4
    // gives 0, as does a quantity near zero, which also guards the division.
    if (std::fabs(quantity) > 0.00001 && quantity * amount > 0.0001) return amount / quantity;
    return 0;
}

}  // namespace

// The rows write amounts with at most two decimals, no trailing zero and no scale, as the number pass
// writes them; quantities, prices and computed columns it may still have to round or scale. Skipping the
// pass where it changes nothing spares a busy account's book a read of every amount.
void CZwSanLDoc::RecalculateNumbers() {
    // A hidden column yields a negative position, which matches none of the displayed positions
    // compared below.
    const std::array<int, 6> unitColumns = {
        FindDisplayColumn(kDebitQty),   FindDisplayColumn(kCreditQty),   FindDisplayColumn(kBalanceQty),
        FindDisplayColumn(kDebitPrice), FindDisplayColumn(kCreditPrice), FindDisplayColumn(kBalancePrice)};
    for (int position = 0; position < GetDisplayCount(); ++position) {
        const KwColumnWork& work = DisplayedWork(position);
        if (!IsNumericType(work.type)) continue;
        // One numeric column that fails this test sends the whole book through the base pass. A
        // limit under two decimals fails because the written text might still need rounding.
        const bool asWritten = work.kind == kFixedColumn && work.scale == 0 && work.maxDecimals >= 2 &&
                               std::ranges::find(unitColumns, position) == unitColumns.end();
        if (!asWritten) return CKwDoc::RecalculateNumbers();
    }
}

// Empties the book and also looks up where each cell code is displayed now. SetCell reads these
// positions, so this must run before rows are built and again after the displayed columns change.
void CZwSanLDoc::ClearRows(std::size_t expected) {
    m_Rows.clear();
    m_RowMarks.clear();
    m_Rows.reserve(expected);
    m_RowMarks.reserve(expected);
    for (std::size_t code = 0; code < m_nCellPositions.size(); ++code)
        m_nCellPositions[code] = FindDisplayColumn(static_cast<int>(code));
}

// The hidden cells lie behind the displayed ones, so their index is the display count plus the
// hidden constant.
CKwDoc::Row CZwSanLDoc::NewRow() const {
    return Row(static_cast<std::size_t>(GetDisplayCount() + GetHiddenCount()));
}

// Completes a row and moves it into the book. The caller's row is spent afterwards, so its cells
// must be set before this call. The hidden date joins year, month and day, and the view's voucher
// look-up reads it. Each row gets its entry in m_RowMarks here, which keeps the two lists the same
// length.
void CZwSanLDoc::AppendRow(Row& row, const std::string& year, const std::string& month,
                           const std::string& day, const std::string& voucher) {
    const auto displayed = static_cast<std::size_t>(GetDisplayCount());
    std::string& date = row[displayed + kHiddenDate];
    date.reserve(year.size() + month.size() + day.size());
    date.append(year).append(month).append(day);
    row[displayed + kHiddenVoucher] = voucher;
    m_Rows.push_back(std::move(row));
    m_RowMarks.emplace_back(displayed, '0');
}

// Text for a column that is not displayed is dropped, so callers can set cells without asking what
// is shown. The code must lie within m_nCellPositions, as it is used directly as an index.
void CZwSanLDoc::SetCell(Row& row, int code, const std::string& text) const {
    const int position = m_nCellPositions[static_cast<std::size_t>(code)];
    if (position >= 0) row[static_cast<std::size_t>(position)] = text;
}

// Takes over freshly formatted amounts instead of copying them.
void CZwSanLDoc::SetCell(Row& row, int code, std::string&& text) const {
    const int position = m_nCellPositions[static_cast<std::size_t>(code)];
    if (position >= 0) row[static_cast<std::size_t>(position)] = std::move(text);
}

void CZwSanLDoc::SetTextCells(Row& row, const std::string& year, const std::string& month,
                              const std::string& day, const std::string& voucher, const std::string& summary,
                              const std::string& op) const {
    SetCell(row, kYear, year);
    SetCell(row, kMonth, month);
    SetCell(row, kDay, day);
    SetCell(row, kVoucher, voucher);
    SetCell(row, kSummary, summary);
    SetCell(row, kOperator, op);
}

// Writes the side and the size of a balance apart: -3 becomes 贷 with 3, and anything within
// 0.00001 of zero counts as 平.
void CZwSanLDoc::SetBalanceCells(Row& row, const std::string& voucher, const std::string& summary,
                                 double balance, YearTotalBalance yearTotals) const {
    // Only lines without a voucher (totals, the year-end line) can be those that show no balance.
    if (voucher.empty()) {
        // The year-end text is written with spaces between its characters, so the comparison needs
        // the cleaned summary.
        const std::string clean = sanl::CleanSummary(summary);
        if ((clean == "本年累计" && yearTotals == YearTotalBalance::Blank) || clean == "结转下年") return;
    }
    SetCell(row, kDirection, balance > 0.00001 ? "借" : balance >= -0.00001 ? "平" : "贷");
    SetCell(row, kBalance, sanl::Amount(std::fabs(balance), 0, 2));
}

// Cuts the last date of month 12 into 4, 2 and 2 characters. A shorter answer returns false and
// leaves the three outputs untouched; callers then leave the year-end line out.
bool CZwSanLDoc::YearEndDate(std::string& year, std::string& month, std::string& day) const {
    const std::string date = CKwMonthArray().GetMonthDate(GetDatabase(), 12, true);
    if (date.size() < 8) return false;
    year = date.substr(0, 4);
    month = date.substr(4, 2);
    day = date.substr(6, 2);
    return true;
}

void CZwSanLDoc::AppendAmountRow(const CZwBookLine& line) {
    Row row = NewRow();
    SetTextCells(row, line.m_strYear, line.m_strMonth, line.m_strDay, line.m_strVoucher, line.m_strSummary,
                 line.m_strOperator);
    SetCell(row, kDebit, sanl::Amount(line.m_dDebit, 0, 2));
    SetCell(row, kCredit, sanl::Amount(line.m_dCredit, 0, 2));
    SetBalanceCells(row, line.m_strVoucher, line.m_strSummary, line.m_dBalance);
    AppendRow(row, line.m_strYear, line.m_strMonth, line.m_strDay, line.m_strVoucher);
}

// Returns how many rows it added, 0 or 1, so the callers can add it to their line count. The
// balance is tested first, so a settled account does not ask whether the year was carried forward.
int CZwSanLDoc::AppendYearEndRow(double balance) {
    if (std::fabs(balance) <= 0.00001 || !YearIsCarriedForward()) return 0;
    CZwBookLine end;
    if (!YearEndDate(end.m_strYear, end.m_strMonth, end.m_strDay)) return 0;
    end.m_strSummary = kYearEnd;
    AppendAmountRow(end);
    return 1;
}

int CZwSanLDoc::FillAmountRows(std::vector<CZwBookLine>& lines) {
    CKwWaitWnd wait;
    // One place more than the lines is reserved for the year-end row. Clearing comes before the
    // empty test, so a book without lines does not keep its earlier rows.
    ClearRows(lines.size() + 1);
    if (lines.empty()) return 0;
    for (const CZwBookLine& line : lines)
        AppendAmountRow(line);
    return static_cast<int>(lines.size()) + AppendYearEndRow(lines.back().m_dBalance);
}

int CZwSanLDoc::LoadDetailRows(const CZwBookLine& context) {
    return LoadDetailRows([&](CZwBookLineSink& rows) {
        ZwLoadBookLines(context, m_bIncludeUnreviewed, m_bSecondOption, m_strAccount, m_strStartMonth,
                        m_strEndMonth, rows, GetDatabase());
    });
}

int CZwSanLDoc::LoadDetailRows(const std::function<void(CZwBookLineSink&)>& load) {
    // Each line becomes its row as it is read.
    class Rows : public CZwBookLineSink {
      public:
        // A class local to a member function has that function's access, which lets it reach the
        // book's rows directly.
        explicit Rows(CZwSanLDoc& doc) : doc_(doc) {}
        void push_back(const CZwBookLine& line) override {
            doc_.AppendAmountRow(line);
            // The lines are not kept, so the latest balance is remembered here for the year-end
            // row.
            balance = line.m_dBalance;
            ++count_;
        }
        std::size_t size() const override { return count_; }
        void reserve(std::size_t count) override {
            // The count is added to the rows already present, with one extra place for the
            // year-end row.
            doc_.m_Rows.reserve(doc_.m_Rows.size() + count + 1);
            doc_.m_RowMarks.reserve(doc_.m_RowMarks.size() + count + 1);
        }
        double balance = 0;

      private:
        CZwSanLDoc& doc_;
        std::size_t count_ = 0;
    };
    CKwWaitWnd wait;
    ClearRows();
    Rows rows(*this);
    try {
        load(rows);
    } catch (...) {
        ClearRows();  // no half a book
        throw;
    }
    if (rows.size() == 0) return 0;
    return static_cast<int>(rows.size()) + AppendYearEndRow(rows.balance);
}

int CZwSanLDoc::FillQuantityRows(std::vector<CZwBookQtyLine>& lines) {
    CKwWaitWnd wait;
    ClearRows(lines.size() + 1);
    if (lines.empty()) return 0;
    const CZwBookQtyLine& last = lines.back();
    // Absolute values are added so that opposite signs cannot cancel: a balance of 5 with a
    // quantity of -5 is still open.
    if (std::fabs(last.m_dBalance) + std::fabs(last.m_dBalanceQty) > 0.000001 && YearIsCarriedForward()) {
        CZwBookQtyLine end;
        if (YearEndDate(end.m_strYear, end.m_strMonth, end.m_strDay)) {
            end.m_strSummary = kYearEnd;
            // This lengthens the caller's list, and the count returned below includes the added
            // line. The push may move the elements, so last must not be used after it.
            lines.push_back(end);
        }
    }
    for (const CZwBookQtyLine& line : lines) {
        Row row = NewRow();
        SetCell(row, kDebitQty, sanl::Amount(line.m_dDebitQty, 0, 4));
        SetCell(row, kCreditQty, sanl::Amount(line.m_dCreditQty, 0, 4));
        SetCell(row, kDebit, sanl::Amount(line.m_dDebit, 0, 2));
        SetCell(row, kCredit, sanl::Amount(line.m_dCredit, 0, 2));
        SetCell(row, kDebitPrice, sanl::Amount(UnitPrice(line.m_dDebit, line.m_dDebitQty), 2, 4));
        SetCell(row, kCreditPrice, sanl::Amount(UnitPrice(line.m_dCredit, line.m_dCreditQty), 0, 4));
        SetCell(row, kBalancePrice, sanl::Amount(UnitPrice(line.m_dBalance, line.m_dBalanceQty), 0, 4));
        // The quantity is shown without its sign because the direction cell carries the side.
        SetCell(row, kBalanceQty, sanl::Amount(std::fabs(line.m_dBalanceQty), 0, 4));
        // The year totals show their balance quantity and price, so their amount and direction too.
        SetBalanceCells(row, line.m_strVoucher, line.m_strSummary, line.m_dBalance, YearTotalBalance::Shown);
        SetTextCells(row, line.m_strYear, line.m_strMonth, line.m_strDay, line.m_strVoucher,
                     line.m_strSummary, line.m_strOperator);
        AppendRow(row, line.m_strYear, line.m_strMonth, line.m_strDay, line.m_strVoucher);
    }
    return static_cast<int>(lines.size());
}

int CZwSanLDoc::FillMultiColumnRows(int count, std::vector<CZwBookColLine>& lines) {
    CKwWaitWnd wait;
    ClearRows(lines.size() + 1);
    if (lines.empty()) return 0;
    const CZwBookColLine& last = lines.back();
    // The year-end line depends on the single columns of the last line and not on its total
    // balance, so columns that offset each other still count as open.
    const bool open = std::ranges::any_of(last.m_dAmounts, [](double x) { return std::fabs(x) > 0.000001; });
    if (open && YearIsCarriedForward()) {
        CZwBookColLine end = last;
        end.Clear();
        if (YearEndDate(end.m_strYear, end.m_strMonth, end.m_strDay)) {
            end.m_strSummary = kYearEnd;
            lines.push_back(end);
        }
    }
    const int summary = FindDisplayColumn(kSummary);
    const int displayed = GetDisplayCount();
    for (const CZwBookColLine& line : lines) {
        Row row = NewRow();
        // Amount j goes to the cell j + 1 places right of the summary, which matches where
        // InsertMultiColumns puts the columns: with the summary at 4, the first amount lands in 5.
        // The limits cover a line with fewer amounts than count and a display that ends earlier. A
        // hidden summary leaves the amounts out.
        for (int j = 0; summary >= 0 && j < count && j < static_cast<int>(line.m_dAmounts.size()); ++j)
            if (summary + 1 + j < displayed) row[summary + 1 + j] = sanl::Amount(line.m_dAmounts[j], 0, 2);
        SetBalanceCells(row, line.m_strVoucher, line.m_strSummary, line.m_dBalance);
        SetTextCells(row, line.m_strYear, line.m_strMonth, line.m_strDay, line.m_strVoucher,
                     line.m_strSummary, {});
        AppendRow(row, line.m_strYear, line.m_strMonth, line.m_strDay, line.m_strVoucher);
    }
    return static_cast<int>(lines.size());
}
