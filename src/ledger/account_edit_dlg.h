#pragma once
// Dialog 861: adds an account or changes one's code and name; in opening mode it also takes a leaf
// account's opening balance. The checks and saves are CZwSubtEdit's.
#include <optional>
#include <string>

#include "core/data_access.h"
#include "ledger/account_edit.h"
#include "ledger/account_subject.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QGroupBox;
class QLabel;
class QRadioButton;

class CZwSubtEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `code` is the account changed, or for a new one the account whose name and figures it starts
    // with ("" for none); `parentCode` is the level the account is (or goes) in.
    CZwSubtEditDlg(int mode, CDaoDatabase* db, std::string code, std::string parentCode, bool isNew,
                   QWidget* parent = nullptr);

    // Set by the caller before the dialog opens.
    void SetOpeningMode(bool on) { openingMode_ = on; }
    void SetLastDirection(int direction) { lastDirection_ = direction; }
    // For a new account: the code changes' step the list its level was chosen from was read at. The
    // parent is the account that list showed, which a change made since may have given another code.
    void SetParentListedAt(code_moves::Step step) { parentListedAt_ = step; }

    // Results after OK.
    const std::string& FullCode() const { return fullCode_; }
    int Direction() const { return input_.nDirection; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildControls();
    bool OpeningShown();
    void ShowOpening(const CZwSubt& source);
    void UpdatePrice();
    void UpdateAmount();

    int mode_;
    CDaoDatabase* db_;
    CZwSubtEdit edit_;
    std::string code_;
    std::string parentCode_;
    bool isNew_;
    bool openingMode_ = false;
    int lastDirection_ = 1;
    std::optional<code_moves::Step> parentListedAt_;
    std::string fullCode_;
    CZwSubtEditInput input_;
    std::optional<CZwSubt> loaded_;  // the account as shown, to tell another operator's change at the save

    CKwEdit* levelEdit_ = nullptr;
    QLabel* prefixLabel_ = nullptr;
    CKwEdit* nameEdit_ = nullptr;
    QGroupBox* directionFrame_ = nullptr;
    QRadioButton* debit_ = nullptr;
    QRadioButton* credit_ = nullptr;
    CKwEdit* quantityEdit_ = nullptr;
    CKwEdit* priceEdit_ = nullptr;
    CKwEdit* amountEdit_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QLabel* quantityLabel_ = nullptr;
    QLabel* priceLabel_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLabel* directionLabel_ = nullptr;
};
