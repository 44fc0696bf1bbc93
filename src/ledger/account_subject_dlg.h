#pragma once
// Dialog 860: the chart of accounts, one level at a time. In its set-up use it maintains accounts
// (add, change, delete, copy and move, attributes); in its opening use it also shows and takes the
// opening balances; as a chooser it answers an account code; in its query use the account books
// take an account or a pattern together with a month range and their options.
//
// A module that needs an account calls ChooseAccount.
#include <optional>
#include <string>
#include <vector>

#include "core/delete_as_shown.h"
#include "ledger/account_subject.h"
#include "ui/code_list_dlg.h"

class CKwEdit;
class QCheckBox;
class QLabel;
class QPushButton;

class CZwSubtDlg : public CCodeListDlg {
    Q_OBJECT

  public:
    // `mode`: CZwSubt::ledgerMode or itemMode; `codeListMode`: kCodeBrowse to maintain, 1 to choose a
    // lowest-level account, 2 or 3 any account (3 also takes a typed pattern in the query use). The
    // preset account is shown selected. The flags choose the query or the opening use and the first
    // states of the query options ("包含未复核凭证" or, for item accounts, "对方账户"; "本账";
    // "多栏账"; "隐藏空栏").
    CZwSubtDlg(int mode, CDaoDatabase* db, int codeListMode, std::string presetCode, bool query, bool opening,
               bool unreviewed = false, bool ownBook = false, bool multiColumn = false,
               bool hideEmpty = false, QWidget* parent = nullptr);

    // Query use: the year and the two months, "YYYYFFLL", set before the dialog opens.
    void SetPeriod(std::string period) { period_ = std::move(period); }

    // ---- What the caller reads after OK (CurrentCode() is the account chosen).
    const std::vector<std::string>& SelectedCodes() const { return selected_; }
    const std::string& CurrentAccountText() const { return currentAccount_; }
    const std::string& FirstMonth() const { return firstMonth_; }
    const std::string& LastMonth() const { return lastMonth_; }
    bool Unreviewed() const { return unreviewed_; }
    bool OwnBook() const { return ownBook_; }
    bool MultiColumn() const { return multiColumn_; }
    bool HideEmpty() const { return hideEmpty_; }
    // Whether the operator may change accounts here.
    bool MayChange() const { return mayChange_; }

    bool OnCommand(int id) override;

    // ---- Code tests of the directory.
    // Whether a sub-level may be shown and sub-accounts added below the code.
    bool CanEnterCode(const std::string& code);
    bool IsLeafCode(const std::string& code);

  protected:
    bool IsDialogCommandAllowed(int id) override;
    void SetupColumns() override;
    void FillLevel() override;
    void AdjustContextMenu(QMenu& popup, CCodeListCtrl& list) override;
    using CCodeListDlg::AdjustContextMenu;
    bool IsListCommandAllowed(int id) const override;
    bool IsAddedListCommand(int id) const override;
    void GetIcons(std::vector<int>& ids) const override;
    int GetColumnFormat(int column) const override;
    unsigned GetClipboardFormat() const override;
    void AcceptSelection() override;
    bool CodeExists(const std::string& code) override;
    bool IsCodeUsed(const std::string& code) override;
    bool IsLowestLevel(const std::string& code) override { return IsLeafCode(code); }
    bool HasSubCodes(const std::string& code) override { return CanEnterCode(code); }
    bool EditCode(std::string& code, bool isNew) override;
    bool CanDeleteCode(const std::string& code) override;
    void DeleteCode(const std::string& code) override;
    int CollectCodes(CDaoDatabase* db, Strings& codes) override;
    bool PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                   bool move) override;
    // A cut keeps the accounts as stored at the cut: the paste moves each only as it was cut.
    void CopyItems(bool cut) override;
    void InitMode() override;
    void AfterInit() override;

  private:
    void BuildControls();
    void OnSelectionChanged();
    void UpdateButtons();
    void UpdateLedgerChecks();
    void OnCloseOrBack();
    void OnAttributes();
    void FillOpeningRows(const CKwDataArray& level);
    void FillAttributeRows(const CKwDataArray& level, bool multiColumnParent);
    int LogModule() const;
    // Inside a paste's unit: whether the level shown was recoded or deleted since its list was read,
    // told naming `newCode`; what is pasted then goes under no other account that took the code.
    bool LevelMovedSinceListed(const std::string& newCode) const;
    long CountSql(const std::string& sql) const;

    int subjectMode_;
    bool query_;
    bool opening_;
    bool mayChange_;
    ShownSubtrees shownBelow_;  // the level as last read, for 删除
    std::string period_;
    int lastDirection_ = 1;

    std::vector<std::string> selected_;
    std::string currentAccount_;
    std::string firstMonth_;
    std::string lastMonth_;
    bool unreviewed_;
    bool ownBook_;
    bool multiColumn_;
    bool hideEmpty_;

    QLabel* parentLabel_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QWidget* lowerArea_ = nullptr;
    CKwEdit* currentEdit_ = nullptr;
    CKwEdit* firstMonthEdit_ = nullptr;
    CKwEdit* lastMonthEdit_ = nullptr;
    QCheckBox* unreviewedCheck_ = nullptr;
    QCheckBox* ownBookCheck_ = nullptr;
    QCheckBox* otherSideCheck_ = nullptr;
    QCheckBox* multiColumnCheck_ = nullptr;
    QCheckBox* hideEmptyCheck_ = nullptr;
};

// Runs the account dialog as a chooser (`codeListMode` 1: a lowest-level account, 2 or 3: any) with
// the preset account shown; the code chosen with the step its list was read at, nothing when the user
// cancels.
std::optional<ChosenCode> ChooseAccount(CDaoDatabase* db, int codeListMode, const std::string& presetCode,
                                        QWidget* parent = nullptr, int mode = CZwSubt::ledgerMode);

// The set-up menu's account dialog: the chart of accounts, or with `opening` its opening balances.
void RunAccountSubjects(CDaoDatabase* db, bool opening);
