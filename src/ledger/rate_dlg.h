#pragma once
// Dialog 864: adds an exchange rate of a currency or changes one's date and amounts.
#include <string>

#include "core/data_access.h"
#include "ledger/currency_store.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;

class CZwRateEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CZwRateEditDlg(CDaoDatabase* db, std::string currency, CRateRec record, bool add,
                   QWidget* parent = nullptr);

    // The rate as saved by OK.
    const CRateRec& Record() const { return record_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    bool Refuse(const char* text, CKwEdit* field);
    bool Store(const CRateRec& rate);

    CDaoDatabase* db_;
    std::string currency_;
    CRateRec record_;
    bool add_;
    std::string oldDate_;
    CRateRec loaded_;  // the rate as the dialog opened on it
    CKwEdit* year_;
    CKwEdit* month_;
    CKwEdit* day_;
    CKwEdit* foreign_;
    CKwEdit* home_;
};

// Replaces the currency's rate of oldDate by the new one in one unit of work; false, with the old
// rate unchanged, when another rate of the currency has the new date. Given the rate as the window
// loaded it, one another operator changed, deleted or moved meanwhile is refused too, with the
// sentence in `refusal`.
bool ReplaceRate(const std::string& currency, const std::string& oldDate, const CRateRec& rate,
                 CDaoDatabase* db, const CRateRec* loaded = nullptr, std::string* refusal = nullptr);
