#pragma once
// The code-tree choosers over the inventory data file: the stock catalogue 917 "存货目录..." (table CH)
// and the partner chooser 941 "往来客户目录..." (table Frd, one partner kind). Both show one level of
// the tree, class groups first, and add, change, delete, copy and paste entries through their edit
// dialogs 918 and 920 (CInventoryEntryDlg). A caller presets a code, runs the dialog and on OK reads
// CurrentCode().
#include <memory>
#include <string>
#include <vector>

#include "core/delete_as_shown.h"
#include "ui/code_list_dlg.h"
#include "ui/kw_place_dlg.h"

class CKwData;
class CKwEdit;
class QComboBox;
class QLabel;

class CInventoryTreeDlg : public CCodeListDlg {
    Q_OBJECT

  public:
    CInventoryTreeDlg(int dialogId, CDaoDatabase* db, int mode, std::string presetCode, const char* right,
                      QWidget* parent);

    // The ids of the open (the dialog's OK), enter and back buttons, and the enter button's text.
    struct TreeButtonIds {
        int open, enter, back;
        const char* enterText;
    };

    // Adds a class group (false) or an entry (true) below the current code.
    void AddEntry(bool item);
    // 打开全部: no code chosen, which means every entry (modes above choosing a lowest code).
    void OpenAll();
    bool MayEdit() const { return mayEdit_; }
    // The add buttons 1007 (class group) and 1008 (entry).
    bool OnCommand(int id) override;

  protected:
    // A record of the tree with the code (kind set where the tree has one).
    virtual std::unique_ptr<CKwData> Record(const std::string& code) const = 0;
    virtual std::vector<std::string> RowTexts(const CKwData& record) const = 0;
    // The records listed: the children of the current code (or a filter's result).
    virtual void LoadRows(std::vector<std::unique_ptr<CKwData>>& rows);
    virtual int LogModule() const = 0;
    virtual int LogOperation() const = 0;
    // Runs the edit dialog; true with the saved full code in `code`.
    virtual bool RunEditDialog(std::string& code, bool isNew, bool item) = 0;
    // Whether the dialog's state lets the command run (the catalogue's name filter locks editing).
    virtual bool AllowsCommand(int /*id*/) const { return true; }
    // The code as the log names it.
    virtual std::string LogCode(const std::string& code) const { return code; }
    // The menu text of the entry add (44218).
    virtual const char* AddEntryText() const = 0;
    // The catalogue's by default.
    virtual TreeButtonIds TreeButtons() const;

    void FillLevel() override;
    bool IsDialogCommandAllowed(int id) override;
    void AdjustContextMenu(QMenu& popup, CCodeListCtrl& list) override;
    using CCodeListDlg::AdjustContextMenu;
    bool IsAddedListCommand(int id) const override;
    bool IsListCommandAllowed(int id) const override;
    void AcceptSelection() override;
    // The buttons 进下级, 修改, 删除 and 关闭/后退 below the list; the OK button becomes 打开.
    void AfterInit() override;
    bool CodeExists(const std::string& code) override;
    bool IsCodeUsed(const std::string& code) override;
    bool IsLowestLevel(const std::string& code) override;
    bool HasSubCodes(const std::string& code) override;
    bool EditCode(std::string& code, bool isNew) override;
    bool CanDeleteCode(const std::string& code) override;
    void DeleteCode(const std::string& code) override;
    bool PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                   bool move) override;
    void CopyItems(bool cut) override;
    // A cut keeps the selected entries as stored at the cut: the paste moves each only as it was cut.
    void KeepCut(bool cut);

  private:
    void UpdateBackButton();

    bool mayEdit_;
    bool addItem_ = true;
    ShownSubtrees shownBelow_;  // the level as last read, for 删除
};

// Dialog 917: the stock catalogue, with a name filter that lists matching stock items of every level.
class CStoreQueryDlg : public CInventoryTreeDlg {
    Q_OBJECT

  public:
    CStoreQueryDlg(CDaoDatabase* db, int mode, std::string presetCode, QWidget* parent = nullptr);

    CKwEdit& NameFilter() const { return *filter_; }

  protected:
    std::unique_ptr<CKwData> Record(const std::string& code) const override;
    std::vector<std::string> RowTexts(const CKwData& record) const override;
    void LoadRows(std::vector<std::unique_ptr<CKwData>>& rows) override;
    bool AllowsCommand(int id) const override;
    bool IsListCommandAllowed(int id) const override;
    void SetupColumns() override;
    // The reference cost is right-aligned.
    int GetColumnFormat(int column) const override { return column == 3 ? 1 : 0; }
    const char* AddEntryText() const override { return "增存货(&N)\tCtrl+N"; }
    unsigned GetClipboardFormat() const override { return 515; }
    int LogModule() const override { return 7; }
    int LogOperation() const override { return 1; }
    bool RunEditDialog(std::string& code, bool isNew, bool item) override;

  private:
    CKwEdit* filter_;
    std::vector<std::string> captions_;
};

// Dialog 941: the partners of one kind (0 purchase, 1 sales customers, 2 retail points, 3 units).
class CFrdSelectDlg : public CInventoryTreeDlg {
    Q_OBJECT

  public:
    CFrdSelectDlg(CDaoDatabase* db, int mode, int kind, std::string presetCode, QWidget* parent = nullptr);

    int Kind() const { return kind_; }
    QComboBox& KindCombo() const { return *kinds_; }
    // Another kind: each kind keeps the level it showed.
    void ChangeKind(int kind);

  protected:
    std::unique_ptr<CKwData> Record(const std::string& code) const override;
    std::vector<std::string> RowTexts(const CKwData& record) const override;
    std::string LogCode(const std::string& code) const override;
    const char* AddEntryText() const override { return "增客户(&N)\tCtrl+N"; }
    void AdjustContextMenu(QMenu& popup, CCodeListCtrl& list) override;
    using CInventoryTreeDlg::AdjustContextMenu;
    void AfterInit() override;
    TreeButtonIds TreeButtons() const override;
    unsigned GetClipboardFormat() const override { return 517; }
    // The partner kind travels on the clipboard as a last line: only partners of the same kind paste.
    void CopyItems(bool cut) override;
    int ReadClipboardItems(Strings& out, bool& cut) override;
    void SetupColumns() override;
    int LogModule() const override { return 8; }
    int LogOperation() const override { return 0; }
    bool RunEditDialog(std::string& code, bool isNew, bool item) override;

  private:
    int kind_;
    std::vector<std::string> captions_;
    std::string kindCodes_[4];
    QComboBox* kinds_;
};

// Dialogs 918 and 920: one entry of a tree, its code as the segment below the group code, its name,
// for a stock item its reference cost and tax rate, and its notes. OK writes it (with the base
// record's messages) and logs it.
class CInventoryEntryDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `record`: the entry to change, or for a new one the record to start from (its code the
    // proposed one).
    CInventoryEntryDlg(int dialogId, CDaoDatabase* db, std::string groupCode, const CKwData& record,
                       bool isNew, bool item, std::vector<std::string> noteCaptions,
                       QWidget* parent = nullptr);
    ~CInventoryEntryDlg() override;

    const std::string& FullCode() const { return fullCode_; }
    CKwEdit& CodeEdit() const { return *code_; }
    CKwEdit& NameEdit() const { return *name_; }
    // Reference cost and tax rate of a stock item; null otherwise.
    CKwEdit* CostEdit() const { return cost_; }
    CKwEdit* TaxEdit() const { return tax_; }

  protected:
    bool Validate() override;

  private:
    bool IsStock() const;
    bool Save();

    CDaoDatabase* db_;
    std::string prefix_;
    std::unique_ptr<CKwData> record_;
    std::unique_ptr<CKwData> before_;
    bool isNew_;
    bool item_;
    std::string fullCode_;
    CKwEdit* code_;
    CKwEdit* name_;
    CKwEdit* cost_ = nullptr;
    CKwEdit* tax_ = nullptr;
    std::vector<CKwEdit*> notes_;
};
