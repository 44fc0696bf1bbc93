#pragma once
// The account books: one document shows the book of an account, an account list or a pattern over a
// range of months of the open year. The kind of book is the form number (0 amounts, 1 quantities and
// amounts, 2 foreign currency, 9 multi-column), each with a definition of its own; the document picks
// the kind from the account, reads the lines through the book loaders and turns them into rows. It
// never writes to the year file.
//
// Every row carries two hidden cells after the displayed ones: the line's date (eight digits) and its
// voucher number; the view's page carrying, red rules and voucher look-up read them.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "books/book_line.h"
#include "forms/kw_doc.h"

class CZwBookLineSink;

// Column codes of the book forms.
namespace sanl_column {
inline constexpr int kMultiColumn = 0;
inline constexpr int kYear = 2;
inline constexpr int kMonth = 3;
inline constexpr int kDay = 4;
inline constexpr int kVoucher = 5;
inline constexpr int kSummary = 6;
inline constexpr int kDebit = 20;
inline constexpr int kCredit = 22;
inline constexpr int kDirection = 23;
inline constexpr int kBalance = 24;
inline constexpr int kDebitQty = 30;
inline constexpr int kCreditQty = 32;
inline constexpr int kBalanceQty = 34;
inline constexpr int kDebitPrice = 40;
inline constexpr int kCreditPrice = 42;
inline constexpr int kBalancePrice = 44;
inline constexpr int kOperator = 50;
}  // namespace sanl_column

class CZwSanLDoc : public CKwDoc {
  public:
    // Book kinds (form numbers).
    static constexpr int kAmountBook = 0;
    static constexpr int kQuantityBook = 1;
    static constexpr int kCurrencyBook = 2;
    static constexpr int kMultiColumnBook = 9;
    // Offsets of the hidden cells after the displayed ones.
    static constexpr int kHiddenDate = 0;
    static constexpr int kHiddenVoucher = 1;
    // The stored parameters, in order.
    enum Parameter {
        parStartMonth = 0,
        parEndMonth,
        parAccount,
        parOutputMode,
        parDetail,
        parUnreviewed,
        parSecond,
        parMultiColumn,
        parHideEmpty,
        parCount
    };

    // ---- CKwDoc.
    void OnCloseDocument() override;
    void OnFormAttached() override;
    void InitDocument() override;
    void DefineDefaultTitle(CFormDef* def) override;
    void DefineDefaultColumns(CFormDef* def) override;
    int GetColumnDisplayRule(CFormDef* def, int column) override;
    void DefineDefaultNotes(CFormDef* def) override;
    bool OpenWithArguments(const std::vector<std::string>& args) override;
    bool QueryParameters(int mode) override;
    void LoadData() override;
    // The form's number pass, unless it would leave every cell as the rows were written.
    void RecalculateNumbers() override;
    void DefineDefaultTopWords(CFormDef* def) override;
    void OnDefinitionLoaded(CFormDef* def) override;

    // ---- The book's own operations.
    // Kind, account name, captions, title and detail flag for the current parameters.
    virtual void BuildPeriodCaptions();
    // Reads the lines of the current kind into the rows; answers the number of lines.
    virtual int LoadBookLines();
    virtual int FillAmountRows(std::vector<CZwBookLine>& lines);
    virtual int FillQuantityRows(std::vector<CZwBookQtyLine>& lines);
    virtual int FillMultiColumnRows(int count, std::vector<CZwBookColLine>& lines);

    // The title of a kind for the account text: the level ledgers by the number of levels, the account
    // page for quantities and currencies.
    std::string BuildBookTitle(int kind) const;
    // A long caption over two heading lines, cut at a character boundary near its middle.
    std::string SplitCaption(const std::string& caption) const;
    // The detail flag an output mode gives: 1 lists vouchers, 2 month lines, 0 chooses by the account.
    bool DetailForMode(int mode) const;
    // Writes the output mode and the detail flag into the stored parameters.
    void StoreOutputMode();
    // The year-end line is due: the next year's file exists or December is closed.
    virtual bool YearIsCarriedForward();
    // The ledger table the book reads: P0 for the ledger's own documents.
    std::string LineTable() const { return GetTabIndex() == 1 ? "P0" : "PX"; }
    bool UsesSubjects() const { return GetTabIndex() == 1; }
    int Kind() const { return GetFormNumber(); }

    std::string m_strAccount;
    std::string m_strAccountName;
    std::string m_strStartMonth = "01";
    std::string m_strEndMonth = "12";
    std::string m_strYear;
    std::string m_strPeriodCaption;
    std::string m_strAuxCaption;
    int m_nOutputMode = 0;
    int m_bDetail = 1;
    int m_bSummaryAccount = 0;
    int m_bIncludeUnreviewed = 0;
    int m_bSecondOption = 1;
    int m_nColumnCount = 0;
    int m_nDebitColumns = 0;
    int m_bMultiColumn = 0;
    int m_bHideEmpty = 1;
    std::vector<std::string> m_ColumnCodes;
    std::vector<std::string> m_ColumnNames;
    std::vector<int> m_ColumnWidths;

  protected:
    // Switches the document to another form number (kind).
    void SetKind(int kind);
    // The column set and lines of a multi-column book.
    int LoadMultiColumns(std::vector<CZwBookColLine>& lines);
    // Takes out every column within 0.00001 of zero in all lines (all of them without a line): its
    // code, name, width and amounts; the debit columns follow.
    void DropEmptyColumns(std::vector<CZwBookColLine>& lines);
    // Empties the rows, with room for `expected` of them; AppendRow adds one with its two hidden cells
    // (the date and the voucher).
    void ClearRows(std::size_t expected = 0);
    Row NewRow() const;
    void AppendRow(Row& row, const std::string& year, const std::string& month, const std::string& day,
                   const std::string& voucher);
    // The row of a line of the amount book; the year-end row after a last balance when the year was
    // carried forward (answers 1 when it was added).
    void AppendAmountRow(const CZwBookLine& line);
    int AppendYearEndRow(double balance);
    // The detail amount book read straight into the rows; answers the number of rows. `load` hands
    // the book's lines to the sink it is given; a failure leaves no rows and is passed on.
    int LoadDetailRows(const CZwBookLine& context);
    int LoadDetailRows(const std::function<void(CZwBookLineSink&)>& load);
    // Date, voucher, summary and operator cells of a row.
    void SetTextCells(Row& row, const std::string& year, const std::string& month, const std::string& day,
                      const std::string& voucher, const std::string& summary, const std::string& op) const;
    // The cell of the code, when it is shown: a copy of the line's text, or the cell's own new text
    // (an amount written for it) moved in.
    void SetCell(Row& row, int code, const std::string& text) const;
    void SetCell(Row& row, int code, std::string&& text) const;
    // Direction and balance of a line, blank for the year-end line and, unless `yearTotals` says
    // otherwise, for the year totals.
    enum class YearTotalBalance { Blank, Shown };
    void SetBalanceCells(Row& row, const std::string& voucher, const std::string& summary, double balance,
                         YearTotalBalance yearTotals = YearTotalBalance::Blank) const;
    // The last day of business month 12 as year, month and day.
    bool YearEndDate(std::string& year, std::string& month, std::string& day) const;
    // "#fy" of the headings becomes the year.
    void ReplaceYearWords();
    // The multi-columns after the summary column and their headings.
    void InsertMultiColumns(CFormDef* def) const;

  private:
    bool m_bInsertingColumns = false;
    // Where each column code sits among the displayed columns (-1: not shown), found once per fill
    // by ClearRows rather than by a search of the form's columns for every cell of every line.
    std::array<int, sanl_column::kOperator + 1> m_nCellPositions{};
};

namespace sanl {
// A number as the book shows it: no thousands commas, blank for zero.
std::string Amount(double x, int minDecimals, int maxDecimals);
// The summary without blanks, tabs and line breaks.
std::string CleanSummary(std::string_view summary);
}  // namespace sanl
