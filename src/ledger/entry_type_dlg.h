#pragma once
// Dialog 966: the entry types of the year file in one list, which adds, changes, deletes, copies and
// pastes them, checks the stored vouchers against the selected types and checks the selected types
// for crossing pattern lists.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/entry_type.h"
#include "ui/kw_dlg.h"
#include "ui/setup_list_ctrl.h"

class CEntryTypeList : public CKwSetupList {
    Q_OBJECT

  public:
    CEntryTypeList(CDaoDatabase* db, QWidget* parent);

    // Reads the types again: code, usage text, name, debit and credit patterns.
    virtual void Refill();
    // The usage text's first character gives the entry usage, the second the reverse usage: "×" 0,
    // "√" 1, anything else (or nothing) 2.
    static void ParseUsage(const std::string& text, int& use0, int& use1);
    // The symbols of the two usages as the list shows them.
    static std::string UsageText(int use0, int use1);

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void OnEditCopy() override;
    void Paste() override;

    // Every voucher of the year against the selected types, month by month; asks at each broken
    // type whether to go on.
    void OnCheckVouchers();
    void OnCheckUnique();

  private:
    void ShowCode(const std::string& code);
    CEntryType RowType(int row) const;
    // The type as the last Refill read it; nullptr when none has the code.
    const CEntryType* ShownType(const std::string& code) const;

    std::vector<CEntryType> shown_;  // the types the list shows, as read
};

class CEntryTypeDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CEntryTypeDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    CEntryTypeList& List() const { return *list_; }

  protected:
    void OnInitDialog() override;
    // Enter or OK opens the selected type for change; only Cancel closes the dialog.
    bool Validate() override;

  private:
    CEntryTypeList* list_;
};
