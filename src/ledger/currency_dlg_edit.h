#pragma once
// Dialog 865: adds a currency or changes one's code, name and exchange gain and loss account.
#include <string>

#include "core/data_access.h"
#include "shell/logon_types.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;

class CZwCurrencyEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `record` is the currency changed (modify) or where a new one starts (add).
    CZwCurrencyEditDlg(CDaoDatabase* db, CStr3Rec record, bool add, QWidget* parent = nullptr);

    // The currency as saved by OK.
    const CStr3Rec& Record() const { return record_; }
    const std::string& OldCode() const { return oldCode_; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool Refuse(const char* text, CKwEdit* field);
    bool IsLowestAccount(const std::string& code) const;

    CDaoDatabase* db_;
    CStr3Rec record_;
    bool add_;
    std::string oldCode_;
    std::string code_, name_, account_;
    CKwEdit* codeEdit_;
    CKwEdit* nameEdit_;
    CKwEdit* accountEdit_;
};

// The message caption of the set-up dialogs' refusals.
inline constexpr const char* kSetupMessageCaption = "Quibra软件";
