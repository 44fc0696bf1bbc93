#pragma once
// The list control of every list in a dialog. It gives all lists one set of commands with one context
// menu (300), one keyboard, one clipboard protocol, type-ahead by pinyin initials, a find dialog with
// remembered texts, four view modes and printing. A module's list is a thin subclass that overrides
// the hooks: which commands are allowed, the clipboard format of its kind, the database that keeps its
// print settings, column alignment, icons, and the actions behind new, open, modify, delete, paste and
// the two level moves.
//
// The owner creates the list, calls Init once, then usually AddExtendedStyle(0x21), SetColumns and one
// AddRow per row. Items are addressed by index, columns by number, as the owner filled them.
#include <QIcon>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/list_commands.h"
#include "ui/list_print_host.h"
#include "ui/list_printer.h"

class QAbstractItemView;
class QKeyEvent;
class QListView;
class QMenu;
class QStackedLayout;
class QStandardItem;
class QStandardItemModel;
class QItemSelectionModel;
class QTreeView;

class CKwListCtrl : public QWidget, public CListPrintSource {
    Q_OBJECT

  public:
    using Strings = std::vector<std::string>;

    explicit CKwListCtrl(QWidget* parent = nullptr);
    ~CKwListCtrl() override;

    // ---- Set-up.
    // Clipboard format and database name from the hooks, the context menu, the icons.
    void Init();
    void LoadIcons();
    void AddExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return extendedStyle_; }
    // One column per width, aligned as GetColumnFormat answers.
    void SetColumns(const std::vector<int>& widths, const Strings& headings);
    // In the report view, wide enough for every column beside a vertical scroll bar.
    QSize sizeHint() const override;
    // Appends an item with the texts of its columns and, for an image of 0 or more, that icon.
    // Answers its index, -1 for no texts.
    int AddRow(const Strings& texts, int image = -1);
    // Check mark of the item (0 unchecked, 1 checked), set by the program: the owner is not asked.
    void SetItemMark(int item, int mark);
    bool GetItemMark(int item) const;
    // A mark the user changes (a click on the check box, or a command of the owner): set only when
    // OnItemMarkChanging agrees, else the box stays as it was. Answers whether it was set.
    bool ChangeItemMark(int item, bool marked);
    void SetSingleSelection(bool on);
    bool IsSingleSelection() const { return singleSelection_; }
    // res::kViewIcon, kViewReport, kViewSmallIcon or kViewList.
    void SetViewStyle(int style);
    int GetViewStyle() const { return viewStyle_; }

    // ---- Items and columns.
    int GetItemCount() const;
    int GetColumnCount() const { return columnCount_; }
    int GetColumnWidth(int column) const;
    std::string GetColumnHeading(int column) const;
    std::string GetItemText(int item, int column) const;
    void SetItemText(int item, int column, const std::string& text);
    void SetItemData(int item, std::int64_t data);
    std::int64_t GetItemData(int item) const;
    void DeleteItem(int item);
    void DeleteAllItems();

    // ---- Selection. Selecting an item also focuses it; a single-selection list keeps one.
    int GetSelectedCount() const;
    std::vector<int> GetSelectedIndexes() const;  // in index order
    bool IsItemSelected(int item) const;
    void SetItemSelected(int item, bool selected);
    // Scrolls the item into view, selects and focuses it.
    void SelectItem(int item);
    void ClearSelection();
    int GetFocusedItem() const;  // -1 when none
    // The lowest selected index, or -1.
    int GetFirstSelected() const;
    // Walks the first-column texts: unsorted, the first equal to text; sorted, the first not below it,
    // else the last item. The item found is selected; answers its index or -1.
    int FindItemText(std::string_view text, bool sorted);
    // Selects every item whose first-column text is one of the texts (each text matching once);
    // answers the number of texts matched.
    int SelectItems(const Strings& texts);

    // ---- Commands.
    // The base condition of the command and the owner's IsCommandAllowed; a list that adds commands
    // of its own gives them their condition here.
    virtual bool IsCommandEnabled(int id) const;
    // Carries out a command of the list; false for a command it does not handle.
    virtual bool OnCommand(int id);
    // A command from a key or a menu: carried out only when it is enabled.
    bool SendCommand(int id);
    // Printable: a database name, and a print number and title (from GetPrintInfo or the dialog).
    bool IsPrintable() const;

    // ---- Context menu 300, loaded at Init.
    QMenu& ContextMenu() const { return *menu_; }
    // Enables or greys each item of the menu.
    void UpdateContextMenu();
    void ShowContextMenu(const QPoint& globalPos);

    // ---- Find.
    void Find();
    void FindNext();
    // Runs the find dialog for the column; the text chosen, or empty when cancelled.
    virtual std::string RunFindDialog(int column);
    const std::string& GetFindText() const { return findText_; }
    int GetFindColumn() const { return findColumn_; }
    int GetCurrentFindIndex() const { return currentFindIndex_; }

    unsigned ClipboardFormat() const { return clipboardFormat_; }
    const std::string& DatabaseName() const { return databaseName_; }
    // The database name read from the clipboard by the last ReadClipboardItems.
    const std::string& SourceName() const { return sourceName_; }

    // The view that shows the items now (keys and mouse go there).
    QAbstractItemView& CurrentView() const;

    // ---- Hooks.
    // First-column texts of the selected items in index order.
    virtual int GetSelectedItems(Strings& out) const;
    virtual void CopyItems(bool cut);
    virtual int ReadClipboardItems(Strings& out, bool& cut);
    virtual void AdjustContextMenu(QMenu& popup);
    virtual bool IsCommandAllowed(int id) const;
    virtual unsigned GetClipboardFormat() const;
    virtual std::string GetDatabaseName() const;
    // 0 left, 1 right, 2 centre.
    virtual int GetColumnFormat(int column) const;
    virtual void GetIcons(std::vector<int>& ids) const;
    virtual bool GetPrintInfo(int& number, std::string& title) const;
    virtual void NewItem() {}
    virtual void OpenItem() {}
    virtual void ModifyItem() {}
    virtual void DeleteItems() {}
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void Paste() {}
    virtual void SelectAll();
    virtual int InvertSelection();
    virtual void LevelUp() {}
    virtual void LevelDown() {}
    // The user is about to change the item's check mark; false refuses the change.
    virtual bool OnItemMarkChanging(int /*item*/, bool /*marked*/) { return true; }
    virtual void PrintList();
    virtual void PageSetup();
    virtual void PrintSetup();

    // ---- CListPrintSource: what printing reads of the list.
    bool GetPrintColumn(int index, ListPrintColumn& column) const override;
    int GetPrintItemCount() const override { return GetItemCount(); }
    std::string GetPrintItemText(int item, int column) const override { return GetItemText(item, column); }

  protected:
    // Where the list views of documents differ from the lists of dialogs.
    struct Behaviour {
        bool shortcutKeys = true;      // keys send commands; letters search by pinyin initials
        int firstFindColumn = 1;       // the find column before any find from the context menu
        bool findStartsAfresh = true;  // find empties the find text and ends a typed search
        bool printFromDialog = true;   // without print info, the dialog's id and caption
        bool trimmedMenu = false;      // menu 300 without find next, help, calculator, print, page setup
    };
    CKwListCtrl(const Behaviour& behaviour, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    const std::vector<QIcon>& Icons() const { return icons_; }

  private:
    ui::ListCommandState CommandState() const;
    bool PrintRequest(ui::ListPrintRequest& request) const;
    // Answers whether the key is used up (not handed on to the view's own handling).
    bool OnKeyPress(QKeyEvent& event);
    bool OnTypedCharacter(const QKeyEvent& event);
    void OnContextMenuRequested(QAbstractItemView& view, const QPoint& pos);
    int ColumnAtContextPoint() const;
    void OnCalculator();
    void SetupView(QAbstractItemView& view);
    QStandardItem* ItemAt(int item, int column) const;
    void ApplyMark(QStandardItem& item, int mark) const;
    void OnModelItemChanged(QStandardItem& item);

    Behaviour behaviour_;
    QStandardItemModel* model_;
    QItemSelectionModel* selection_;
    QTreeView* report_;
    QListView* iconView_;
    QStackedLayout* stack_;
    std::unique_ptr<QMenu> menu_;

    unsigned clipboardFormat_ = 0;
    std::string databaseName_;
    std::string sourceName_;
    std::vector<QIcon> icons_;
    unsigned extendedStyle_ = 0;
    bool singleSelection_ = false;
    mutable bool applyingMark_ = false;  // the program sets a mark: no user change to report
    int viewStyle_;
    int columnCount_ = 0;
    std::vector<int> columnFormats_;

    bool typedSearch_ = true;
    std::string findText_;
    int findColumn_;
    int currentFindIndex_ = 0;
    QPoint contextPoint_;
    bool contextPointValid_ = false;
};
