#pragma once
// The flat choosers over the inventory data file: warehouses 916 "存货存放仓库" with their edit
// dialog 915, and money accounts 936 "货币资金帐户目录..." with their edit dialog 937. A caller presets
// a code, runs the dialog and on OK reads Code().
#include <string>
#include <vector>

#include "generator/inventory_records.h"
#include "ui/kw_dlg.h"
#include "ui/kw_place_dlg.h"
#include "ui/list_ctrl.h"

class CKwEdit;
class CInventoryListDlg;

// The list of a flat chooser: its commands go to the dialog.
class CInventoryList : public CKwListCtrl {
    Q_OBJECT

  public:
    CInventoryList(CInventoryListDlg& dialog, QWidget* parent);

    bool IsCommandAllowed(int id) const override;
    unsigned GetClipboardFormat() const override;
    std::string GetDatabaseName() const override;
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void Paste() override;

  private:
    CInventoryListDlg& dialog_;
};

class CInventoryListDlg : public CKwDlg {
    Q_OBJECT
    friend class CInventoryList;

  public:
    CInventoryListDlg(int dialogId, CDaoDatabase* db, std::string presetCode, QWidget* parent);

    CKwListCtrl& List() const { return *list_; }
    const std::string& Code() const { return code_; }

  protected:
    void OnInitDialog() override;
    // OK chooses the selected row.
    bool Validate() override;
    // Fills the list; selects the row of the code when it is there.
    virtual void FillList(const std::string& select) = 0;
    virtual bool IsListCommandAllowed(int id) const;
    virtual unsigned ClipboardFormat() const { return 0; }
    virtual void NewItem() = 0;
    virtual void ModifyItem() = 0;
    virtual void DeleteItems() = 0;
    virtual void Paste() {}
    std::string SelectedCode() const;
    CDaoDatabase* Database() const { return db_; }

  private:
    CDaoDatabase* db_;
    CInventoryList* list_;
    std::string code_;
};

// Dialog 916: the warehouses, with copy and paste between inventory files (clipboard format 516).
class CChDlg : public CInventoryListDlg {
    Q_OBJECT

  public:
    CChDlg(CDaoDatabase* db, std::string presetCode, QWidget* parent = nullptr);

  protected:
    void FillList(const std::string& select) override;
    bool IsListCommandAllowed(int id) const override;
    unsigned ClipboardFormat() const override { return 516; }
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void Paste() override;

  private:
    bool Edit(const CStr2ArrRec& record, bool isNew);

    std::vector<std::string> captions_;
};

// Dialog 915: one warehouse, its two-digit code, name and attributes.
class CChEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CChEditDlg(CDaoDatabase* db, const CStr2ArrRec& record, bool isNew,
               const std::vector<std::string>& captions, QWidget* parent = nullptr);

    const std::string& Code() const { return record_.KNo; }
    CKwEdit& CodeEdit() const { return *code_; }
    CKwEdit& NameEdit() const { return *name_; }

  protected:
    bool Validate() override;

  private:
    bool Fail(const char* text, CKwEdit* focus);
    bool UpdateWarehouse(std::string& refusal);

    CDaoDatabase* db_;
    CStr2ArrRec record_, before_;
    bool isNew_;
    CKwEdit* code_;
    CKwEdit* name_;
    std::vector<CKwEdit*> notes_;
};

// Dialog 936: the money accounts.
class CAcctListDlg : public CInventoryListDlg {
    Q_OBJECT

  public:
    CAcctListDlg(CDaoDatabase* db, std::string presetCode, QWidget* parent = nullptr);

  protected:
    void FillList(const std::string& select) override;
    bool IsListCommandAllowed(int id) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
};

// Dialog 937: one money account, its code (up to four digits, stored padded) and name.
class CAcctEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CAcctEditDlg(CDaoDatabase* db, const CMoneyDirRec& record, bool isNew, QWidget* parent = nullptr);

    const std::string& Code() const { return code_text_; }
    CKwEdit& CodeEdit() const { return *code_; }
    CKwEdit& NameEdit() const { return *name_; }

  protected:
    bool Validate() override;

  private:
    bool UpdateAccount(const CMoneyDirRec& record, std::string& refusal);

    CDaoDatabase* db_;
    std::string oldCode_;
    std::string oldName_;  // as the list showed it
    std::string code_text_;
    bool isNew_;
    CKwEdit* code_;
    CKwEdit* name_;
};
