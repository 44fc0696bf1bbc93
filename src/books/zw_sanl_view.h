#pragma once
// The account book view: the book's form in the grid with the book's head values, the commands that
// switch the output mode and the record options and reload, the jump from a voucher line to its
// voucher, printing the books of several accounts, the carry rows at the page breaks of a printed
// detail book and the red rules under month and year totals on paper.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "books/zw_sanl_doc.h"
#include "forms/kw_forth_view.h"

class CKwDocTemplate;
struct LedgerTemplateRow;

namespace sanl {
// Carry rows "  过  次  页" / "  承  前  页" for pages of `rowsPerPage` body rows: inserted into the
// book's rows, their indexes appended to `inserted` in the order of insertion.
void AddPageCarryRows(CZwSanLDoc& doc, int rowsPerPage, std::vector<int>& inserted);
// Takes the inserted rows out again, last first; empties the list.
void RemovePageRows(CZwSanLDoc& doc, std::vector<int>& inserted);
// The red rules under each of the rows first..last-1 of a printed detail book: 0, 1 or 2.
std::vector<int> RuleCounts(const CZwSanLDoc& doc, int first, int last);
// The argument that opens the voucher of a row: business month "MM" + "_" + the voucher number.
std::string VoucherArgument(int month, const std::string& voucher);
}  // namespace sanl

class CZwSanLView : public CForthView {
    Q_OBJECT

  public:
    explicit CZwSanLView(CZwSanLDoc* doc, QWidget* parent = nullptr);

    CZwSanLDoc* Doc() const { return m_pBook; }
    const std::vector<int>& PageLines() const { return m_PageLines; }

    // ---- The form view's hooks.
    void OnDraw(CFormDC& dc) override;
    void ResetLayout() override;
    // Once the printer's page is known: the carry rows of a detail book.
    void PreparePrintLayout() override;
    // The head values the book fills: account, account name, period and auxiliary caption.
    void PrepareNoteField(CFormHeadNote& note) override;
    // The book's items in the context menu: put in afresh each time, since they follow the kind.
    void BuildContextMenu(QMenu& menu) override;
    bool IsCommandEnabled(int id) override;
    void UpdateContextMenuStates(QMenu& menu) override;
    // The carry rows of a preview leave the document with it.
    void OnEndPrintPreview() override;

    // ---- The book's commands.
    void SetOutputMode(int mode);
    // Inverts include-unreviewed (false) or the second option (true) and reloads.
    void ToggleOption(bool second);
    // Reads the book again for its current parameters and shows it.
    void RefreshBook();
    void ShowVoucher();
    // Prints (or overlay-prints) the books of the accounts chosen in the account chooser.
    void PrintAccounts(bool overlay);
    // The framework's printing with the page carry rows taken out again afterwards, whatever the outcome.
    bool PrintBook(int command);
    void OverlayPrintBook();

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void RegisterBookCommands();
    // Checkable items with the check marks of the record options.
    void CheckBookItems(QMenu& menu);
    void TakeOutPageLines();
    // Row count, current cell and scroll sizes after the document's rows changed.
    void FollowDocumentRows();

    CZwSanLDoc* m_pBook;  // not owned
    std::vector<int> m_PageLines;
};

// The view factory of the book template.
QWidget* MakeBookView(CKwDoc& document, QWidget* parent);
// The "会计账簿" template (module 102) of the row, for CZwDataType::SetTemplateMaker.
std::unique_ptr<CKwDocTemplate> MakeBookTemplate(const LedgerTemplateRow& row);
