#pragma once
// Dialog 794: "导出报表" chooses tables of the year file in the exchange tree and writes them with their
// reporting numbers into a report data file; "载入报表" opens such a file and loads its tables into the
// year file under the reporting numbers, which can be edited in the list first.
#include <string>
#include <vector>

#include "reports/bb_upload.h"
#include "reports/kwbb_catalog_tree.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class CBbUploadDlg;
class CKwEdit;
class QLineEdit;

class CBbUploadList : public CKwListCtrl {
    Q_OBJECT

  public:
    CBbUploadList(CBbUploadDlg& owner, QWidget* parent);
    bool IsCommandAllowed(int id) const override;
    void AdjustContextMenu(QMenu& popup) override;
    void GetIcons(std::vector<int>& ids) const override { ids = {625, 700}; }
    void OpenItem() override { ModifyItem(); }
    void ModifyItem() override;
    void DeleteItems() override;
    // Adds a table of the year file once; false when the catalogue lacks it.
    bool AddRow(int number, const std::string& subNo);
    std::vector<BbUploadRow> Rows() const;
    void SetRows(const std::vector<BbUploadRow>& rows);
    // Takes an edited reporting number; false (with the message) for one that is no key.
    bool SetReportingNumber(int row, const std::string& typed);

  private:
    CBbUploadDlg& m_owner;
};

class CBbExChangeTree : public CKwbbTree {
    Q_OBJECT

  public:
    CBbExChangeTree(CBbDataType& type, CBbUploadDlg& owner, QWidget* parent, CDaoDatabase* db);
    bool IsCommandEnabled(int id) const override;
    bool IsCommandAllowed(int id) const override;
    void OpenItem() override;
    void ModifyItem() override { OpenItem(); }
    void FillTree() override;

  private:
    CBbUploadDlg& m_owner;
};

class CBbUploadDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbUploadDlg(int mode, CDaoDatabase* db, CBbDataType& type, QWidget* parent = nullptr);
    ~CBbUploadDlg() override;

    int Mode() const { return m_nMode; }
    CDaoDatabase* YearDatabase() const { return m_pDb; }
    CBbUploadList& List() const { return *m_pList; }
    CBbExChangeTree& Tree() const { return *m_pTree; }
    const CBbExchangeDb& TempDatabase() const { return m_temp; }
    std::string UnitName() const;
    // The file to export to or load from, as the browse button sets it.
    void SetFile(const std::string& path);
    // The tree list of the last pairing (load mode).
    std::vector<CBbCatalogItem> m_treeList;

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;
    void done(int result) override;

  private:
    void Browse();
    // The tree item and the list row of one key follow each other's selection.
    void TreeSelectionChanged();
    void ListSelectionChanged();

    int m_nMode;
    CDaoDatabase* m_pDb;
    CBbExchangeDb m_temp;
    std::string m_strFile;
    QLineEdit* m_pPath;
    CKwEdit* m_pUnit;
    CBbExChangeTree* m_pTree;
    CBbUploadList* m_pList;
};
