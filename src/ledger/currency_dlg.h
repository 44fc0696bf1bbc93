#pragma once
// Dialog 863: the currencies of the year file beside the dated rates of the selected currency. The
// buttons act on whichever list last had the focus; every change is written at once through the
// currency store and the list is refilled from its table.
#include <string>

#include "core/data_access.h"
#include "ledger/currency_store.h"
#include "ui/kw_place_dlg.h"
#include "ui/setup_list_ctrl.h"
#include "ui/setup_list_pair.h"

class CZwCurrencyDlg;
class QLabel;

class CZwCurrencyList : public CKwSetupList {
    Q_OBJECT

  public:
    CZwCurrencyList(CZwCurrencyDlg& dialog, CDaoDatabase* db, QWidget* parent);

    // Reads the currencies again: one row per currency with code, name and account.
    void FillList();
    const CurrencyList& Records() const { return records_; }
    // The row of the code, selected, focused and shown.
    void ShowCode(const std::string& code);

    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    void Paste() override;
    void SelectAll() override;

  private:
    CZwCurrencyDlg& dialog_;
    CurrencyList records_;
};

class CZwRateList : public CKwSetupList {
    Q_OBJECT

  public:
    CZwRateList(CZwCurrencyDlg& dialog, CDaoDatabase* db, QWidget* parent);

    // The currency whose rates the list shows.
    const std::string& Currency() const { return currency_; }
    void SetCurrency(std::string code) { currency_ = std::move(code); }
    // Reads the currency's rates again: date, foreign amount and home amount.
    void FillList();
    const RateList& Records() const { return records_; }
    void ShowRow(int row);

    bool IsCommandAllowed(int id) const override;
    int GetColumnFormat(int column) const override;
    void NewItem() override;
    void ModifyItem() override;
    void DeleteItems() override;

  private:
    CZwCurrencyDlg& dialog_;
    std::string currency_;
    RateList records_;
};

class CZwCurrencyDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    explicit CZwCurrencyDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    CZwCurrencyList& Currencies() const { return *currencies_; }
    CZwRateList& Rates() const { return *rates_; }
    // True while the currency list is the one the buttons act on.
    bool CurrencyListActive() const { return pair_->MasterActive(); }
    void SetActiveList(bool currencyList) { pair_->SetMasterActive(currencyList); }

    // Enables the buttons for the active list and its selection.
    void UpdateButtons();
    // The rate list follows the first selected currency.
    void OnCurrencyChanged();

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    // Enter (OK) changes the focused row of the active list; the dialog stays open.
    void OnOK() override;

  private:
    CDaoDatabase* db_;
    CZwCurrencyList* currencies_;
    CZwRateList* rates_;
    QLabel* mark_;
    CSetupListPair* pair_ = nullptr;
};

// Rate amounts as the list shows them: thousands commas, up to four decimals, no trailing zeros.
std::string RateAmountText(double amount);
