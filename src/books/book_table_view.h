#pragma once
// The grid view under the read-only tables of the books (balance table, account list, interest
// table): the table's own items in the form's context menu with their enabling and check marks, the
// ledger's keys for them (F5 refresh, Ctrl+PgUp back, Ctrl+PgDn down a level), the account name
// drawn in the code column when the name column is hidden, and putting the current row back after
// the rows were read again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/kw_forth_view.h"

class QMenu;

class CBookTableView : public CForthView {
    Q_OBJECT

  public:
    // One item of the table's context menu; id 0 is a separator.
    struct MenuEntry {
        int id;
        std::string text;
    };

    explicit CBookTableView(CKwDoc* doc, QWidget* parent = nullptr);

    // The table's items in front of "剪切" and "刷新" in front of "全选".
    void BuildContextMenu(QMenu& popup) override;
    // The context menu's states as it shows them: enabling by the commands' rules, check marks on
    // the table's options.
    void UpdateMenuStates();
    // Runs a command when its update handler allows it; false when it did not run.
    bool RunIfEnabled(int id);

    // After the document's rows were read again: the layout and widths anew, `row` (clamped to the
    // rows) current in the body and scrolled into view.
    void ShowRowsAgain(int row);
    // The text of the current body row's cell of a column code; "" outside the body or when the
    // column is not displayed.
    std::string CurrentBodyCell(int code) const;
    bool InBody() const { return CurrentCell().area == "TEXT"; }

    // Where the name column is hidden, the code column shows the account's name from the row's first
    // hidden cell; the cell keeps the code, which the level commands read.
    int DrawOwnCell(CFormDC& dc, int row, int column, std::string_view area) override;
    // The current cell shows that name too.
    bool GetCellText(int row, int column, std::string_view area, KwCellText& cell, int flag) override;

  protected:
    virtual std::vector<MenuEntry> LeadingItems() const = 0;

    void contextMenuEvent(QContextMenuEvent* event) override;
    bool OnGridKey(int key, Qt::KeyboardModifiers modifiers) override;
    // Shows the total line under the body, or none.
    void ShowTotalLine(bool show);

    // An option of the context menu: `apply` changes the document's condition, then the rows are read
    // again (the refresh command); `checked` gives its check mark.
    void AddOption(int id, std::function<void()> apply, std::function<bool()> checked);

  private:
    // The name the code column shows in the row, null where the column shows its code.
    const std::string* NameShownInCodeColumn(int row, int column, std::string_view area) const;

    std::vector<int> m_Options;
};
