#pragma once
// The "报表" tab of the template box: the report catalogue of the open year file as a tree, root
// "我的报表", the mother tables below it and their sub-tables level by level. Its commands create,
// open, rename and delete reports and sub-tables, make month, quarter and unit sub-tables, and copy
// and paste a report or its sub-table structure, also between year files.
#include <span>
#include <vector>

#include "core/data_access.h"
#include "reports/bb_catalog.h"
#include "reports/kwbb_report_key.h"
#include "ui/tree_ctrl.h"

class CBbDataType;

class CKwbbTree : public CKwTreeCtrl {
    Q_OBJECT

  public:
    // The tree shows `db`, or the application's year file when none is given.
    explicit CKwbbTree(CBbDataType& type, QWidget* parent = nullptr, CDaoDatabase* db = nullptr);
    ~CKwbbTree() override;

    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override;
    void GetIcons(std::vector<int>& first, std::vector<int>& second) const override;
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandEnabled(int id) const override;
    bool IsCommandAllowed(int id) const override;
    void DeleteItems() override;
    void NewItem() override;
    void ModifyItem() override;
    void OpenItem() override;
    void Paste() override;

    // Runs a command of the tree (its own and the base's); false for one it does not know or that is
    // not enabled now.
    bool RunCommand(int id);
    // The key path of the selection and its depth (see ReportPathFromTexts).
    int GetSelectedPath(ReportKeyPath& path) const;
    // Refills from the catalogue and selects the stored key path (or its nearest following item).
    virtual void FillTree();
    void SelectReportItem();
    // The key to select at the next fill.
    void SetKeyPath(ReportKeyPath path) { m_arrKeyPath = std::move(path); }
    void MakeSubTables(int command);
    void PasteStructure(bool subTables);
    // The report data exchange dialog: 0 export, 1 load (the tree is refreshed after it).
    void RunExchange(int mode);
    CDaoDatabase* Database() const;
    // The commands the tree adds to the list commands of its menu.
    static std::span<const int> OwnCommands();

  private:
    void ShowTreeMenu(const QPoint& pos);
    // The mother table's modify password, when it has one, checked; false when refused.
    bool CheckModifyPassword(int number);
    void OnExpanded(QTreeWidgetItem* item, bool expanded);

    CBbDataType& m_type;
    ReportKeyPath m_arrKeyPath;
    CDaoDatabase* m_pDatabase;
    std::vector<CBbCatalogItem> m_shownRows;  // the catalogue as the last fill read it
};

// The sub-table levels of units with these codes (in code order): a code's value, unless the code is
// no number above 0 or its value is taken already ("01" and "1"); those get the next numbers above
// all others. Every unit gets its own level.
std::vector<std::string> UnitSubTableLevels(const std::vector<std::string>& codes);
