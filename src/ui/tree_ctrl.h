#pragma once
// The tree control of the system's trees: the list's way of working for a tree. A context menu (302)
// enabled by the same two-step rule, shortcut keys, the calculator, and the clipboard protocol of the
// lists carrying the path of the selected item, root first. A derived tree supplies icons, the
// clipboard format of its kind, the database name and the actions behind new, open, modify, delete
// and paste. The owner calls Initialize once the tree exists.
#include <QIcon>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

class QMenu;

class CKwTreeCtrl : public QTreeWidget {
    Q_OBJECT

  public:
    using Strings = std::vector<std::string>;

    explicit CKwTreeCtrl(QWidget* parent = nullptr);
    ~CKwTreeCtrl() override;

    virtual void OnCalculator();
    // Clipboard format and database name from the hooks, the context menu, the icons.
    virtual void Initialize();
    // Two icon lists of equal length from GetIcons; the derived tree attaches them to its items.
    virtual void LoadIcons();
    virtual unsigned GetClipboardFormat() const;
    virtual std::string GetDatabaseName() const;
    virtual void GetIcons(std::vector<int>& first, std::vector<int>& second) const;
    virtual void AdjustContextMenu(QMenu& popup);
    // Open, modify, delete, copy and cut need a selected item, paste the tree's clipboard format on the
    // clipboard; every command then needs IsCommandAllowed.
    virtual bool IsCommandEnabled(int id) const;
    virtual bool IsCommandAllowed(int id) const;
    // The texts from the root down to the item (the selected item for none); answers their number.
    virtual int GetItemPath(Strings& out, QTreeWidgetItem* item = nullptr) const;
    // The text of the selected item; false and empty without a selection.
    virtual bool GetSelectedText(std::string& text) const;
    virtual void CopyItems(bool cut);
    virtual bool ReadClipboardItems(Strings& out, bool& cut);
    virtual void DeleteItems() {}
    virtual void NewItem() {}
    virtual void ModifyItem() {}
    virtual void OpenItem() {}
    virtual void OnEditCopy() { CopyItems(false); }
    virtual void OnEditCut() { CopyItems(true); }
    virtual void Paste() {}

    // Carries out a command of the tree; false for one it does not handle.
    bool OnCommand(int id);
    // A command from a key or a menu: carried out only when it is enabled.
    bool SendCommand(int id);

    // Context menu 302, loaded by Initialize.
    QMenu& ContextMenu() const { return *menu_; }
    void UpdateContextMenu();
    void ShowContextMenu(const QPoint& globalPos);
    // Selects the item under the point (viewport coordinates), then shows the menu there.
    void OnContextMenuRequested(const QPoint& pos);

    unsigned ClipboardFormat() const { return clipboardFormat_; }
    const std::string& DatabaseName() const { return databaseName_; }
    const std::string& SourceName() const { return sourceName_; }
    int IconCount() const { return static_cast<int>(firstIcons_.size()); }
    const std::vector<QIcon>& FirstIcons() const { return firstIcons_; }
    const std::vector<QIcon>& SecondIcons() const { return secondIcons_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QTreeWidgetItem* SelectedItem() const;

    unsigned clipboardFormat_ = 0;
    std::string databaseName_;
    std::string sourceName_;
    std::unique_ptr<QMenu> menu_;
    std::vector<QIcon> firstIcons_;
    std::vector<QIcon> secondIcons_;
};
