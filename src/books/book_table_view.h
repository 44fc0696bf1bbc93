#pragma once
// The grid view under the read-only tables of the books (balance table, account list, interest
// table): the table's own items in front of the grid's context menu with their enabling and check
// marks, the ledger's keys for them (F5 refresh, Ctrl+PgUp back, Ctrl+PgDn down a level), and
// putting the current row back after the rows were read again.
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

    void ResetView() override;
    // Asks every item of the context menu for its state, as before the menu shows.
    void UpdateMenuStates();
    QMenu* ContextMenu() const { return m_pMenu.get(); }
    // Runs a command when its update handler allows it; false when it did not run.
    bool RunIfEnabled(int id);

    // After the document's rows were read again: the layout and widths anew, `row` (clamped to the
    // rows) current in the body and scrolled into view.
    void ShowRowsAgain(int row);
    // The text of the current body row's cell of a column code; "" outside the body or when the
    // column is not displayed.
    std::string CurrentBodyCell(int code) const;
    bool InBody() const { return CurrentCell().area == "TEXT"; }

    // Reads the rows again with the document's conditions and shows them.
    virtual void Refresh() = 0;
    // Where the name column is hidden, the code column shows the account's name from the row's first
    // hidden cell; the cell keeps the code, which the level commands read.
    void DrawCellText(CFormDC& dc, int row, int column, std::string_view area) override;

  protected:
    // The items put in front of the grid's first item, and those put last (before "全选" when the
    // grid has it).
    virtual std::vector<MenuEntry> LeadingItems() const = 0;
    virtual std::vector<MenuEntry> TrailingItems() const;

    void contextMenuEvent(QContextMenuEvent* event) override;
    bool OnGridKey(int key, Qt::KeyboardModifiers modifiers) override;

    // An option of the context menu: `apply` changes the document's condition, then the rows are read
    // again; `checked` gives its check mark.
    void AddOption(int id, std::function<void()> apply, std::function<bool()> checked);

  private:
    void AddMenuItems();
};
