#pragma once
// Dialog 878 "记账凭证": chooses vouchers of the year file through the filters of month, class, maker,
// reviewer and review state, and works on the chosen ones from the list's context menu. The filter
// and the chosen keys live in the opener's form settings, so the dialog reopens as it was left.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ui/kw_dlg.h"
#include "vouchers/pz_list.h"

class QCheckBox;
class QComboBox;

class CZwPzListDlg : public CKwDlg {
    Q_OBJECT

  public:
    // settings: the opener's form settings (see EnsureVoucherListSettings); mode as CZwPzList's.
    CZwPzListDlg(CDaoDatabase* db, std::vector<std::string>& settings, int mode, QWidget* parent = nullptr);

    CZwPzList& List() { return *list_; }
    void Refresh();
    void FillOperatorCombo(QComboBox& combo, const std::string& code);
    void SaveFilter();
    void reject() override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void OnComboChosen(int id);
    void OnFlagClicked(int id);

    CDaoDatabase* db_;
    std::vector<std::string>& settings_;
    CZwPzList* list_;
};

// Runs the dialog over the opener's form settings, first given their defaults when they do not have
// the length of the opener (14 for the voucher document, mode 0; 11 for the summary, mode 1).
// `browse`, when given, receives whether the list asked to browse the chosen vouchers.
int RunVoucherListDialog(CDaoDatabase* db, std::vector<std::string>& settings, int mode,
                         QWidget* parent = nullptr, bool* browse = nullptr);
