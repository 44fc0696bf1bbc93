#pragma once
// Dialog 862: auxiliary accounting (quantity unit or foreign currency) and the multi-column book
// settings of one or several accounts. What it shows and writes is CZwSubtAttr's.
#include <string>
#include <vector>

#include "core/data_access.h"
#include "ledger/account_attr.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CZwSubtAttrDlg : public CKwDlg {
    Q_OBJECT

  public:
    // `parentCode` is the level the accounts are in; `codes` the selected accounts, first one first.
    CZwSubtAttrDlg(int mode, CDaoDatabase* db, std::string parentCode, std::vector<std::string> codes,
                   QWidget* parent = nullptr);
    // Before the dialog opens: the step the list the accounts were selected in was read at.
    void SetListedAt(code_moves::Step step) { attr_.SetListedAt(step); }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void BuildControls();
    void FillCurrencies();
    void OnAuxiliaryClicked(QCheckBox* clicked);
    void UpdateAuxiliaryEdits();

    CDaoDatabase* db_;
    CZwSubtAttr attr_;
    CZwSubtAttrInput input_;
    bool severalAccounts_;
    bool auxiliaryOpen_ = true;  // the selection may take auxiliary accounting

    QCheckBox* quantity_ = nullptr;
    CKwEdit* unit_ = nullptr;
    QCheckBox* currency_ = nullptr;
    QComboBox* currencies_ = nullptr;
    QCheckBox* multiColumn_ = nullptr;
    QCheckBox* debitColumn_ = nullptr;
    QSpinBox* width_ = nullptr;
};
