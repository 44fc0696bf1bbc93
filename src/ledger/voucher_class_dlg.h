#pragma once
// Dialog 875 "设置凭证类别...": the voucher classes of the year with their add, change, delete and
// paste (also from another year file). A year that already holds vouchers but no class is locked.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/pz_line.h"
#include "ui/kw_dlg.h"
#include "ui/setup_list_ctrl.h"

class CZwCerClsDlg;

class CZwCerClsList : public CKwSetupList {
    Q_OBJECT

  public:
    CZwCerClsList(CDaoDatabase* db, CZwCerClsDlg& dialog, QWidget* parent);

    // Reads the classes again and shows them in code order.
    void Refill();
    const std::vector<CStr2Rec>& Classes() const { return classes_; }

    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void Paste() override;
    void SelectAll() override;

  private:
    void SelectCode(const std::string& code);

    CZwCerClsDlg& dialog_;
    std::vector<CStr2Rec> classes_;
};

class CZwCerClsDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CZwCerClsDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    CZwCerClsList& List() const { return *list_; }
    void UpdateButtons();
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    // Enter changes the selected class; the dialog stays open.
    void OnOK() override;

  private:
    CDaoDatabase* db_;
    CZwCerClsList* list_;
};

// The set-up menu's voucher classes dialog.
void RunVoucherClasses(CDaoDatabase* db);
