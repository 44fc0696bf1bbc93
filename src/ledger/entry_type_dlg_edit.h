#pragma once
// Dialog 967: adds an entry type or changes one: code, name, the debit and credit pattern lists and
// the usages of the entry and of its reverse.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ledger/entry_type.h"
#include "ui/code_list_dlg.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QComboBox;

// Whether a pattern list (account patterns joined by ";", a "-" between levels) is well formed: not
// empty, no empty element or level, and no level after the first starting with 0.
bool IsEntryPatternListSuitable(std::string_view patterns);

// Runs the account dialog as a chooser of lowest-level accounts; the accounts selected in it (the
// account chosen when no row is selected), each with the step the list was read at, or nothing when
// the user cancels.
std::optional<std::vector<ChosenCode>> ChooseLedgerAccounts(CDaoDatabase* db, QWidget* parent);

class CEntryTypeEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `code`: the type changed, or in add mode the one a new type starts from ("" for none).
    CEntryTypeEditDlg(bool add, std::string code, CDaoDatabase* db, QWidget* parent = nullptr);

    // The code stored by the last OK.
    const std::string& Code() const { return edited_.m_strCode; }

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool Refuse(const std::string& text, QWidget* field);
    void ChooseAccounts(CKwEdit* list);
    // Inside the store's unit: the type's own code and the patterns typed since `typedAt_` followed
    // where the code changes since took them. Answers what to tell (and the store stops) when they
    // moved or were deleted: the fields then show the new codes, and the next OK stores them.
    std::string FollowTypedCodes();

    bool add_;
    std::string code_;
    CDaoDatabase* db_;
    CEntryType stored_;
    CEntryType edited_;
    bool loaded_ = false;
    code_moves::Step typedAt_ = 0;  // the code changes' step the fields' codes were typed at
    CKwEdit* codeEdit_;
    CKwEdit* nameEdit_;
    CKwEdit* debitEdit_;
    CKwEdit* creditEdit_;
    QComboBox* useCombo_;
    QComboBox* reverseCombo_;
};
