#pragma once
// Dialog 952 "设置核算模式": the subjects kept by project or unit, with add, change and remove (also a
// chooser of one such subject); dialog 953 sets one subject's mode; dialog 961 converts a subject's
// sub-accounts into projects or units, or cancels a part of its mode.
#include <optional>
#include <string>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ledger/account_subject.h"
#include "ui/kw_place_dlg.h"
#include "ui/list_ctrl.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class CCkModeDlg;

class CCkModeList : public CKwListCtrl {
    Q_OBJECT

  public:
    CCkModeList(CCkModeDlg& dialog, QWidget* parent);
    void Fill(const std::string& select = {});

    bool IsCommandAllowed(int id) const override;
    // Modes are not cut, copied or pasted: the menu does not offer it.
    void AdjustContextMenu(QMenu& popup) override;
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;

    // The code changes' step the list shown was read at: the step a code picked from it was typed at.
    code_moves::Step ListedAt() const { return listedAt_; }

  private:
    CCkModeDlg& dialog_;
    CKwDataArray shown_;  // the bound accounts as the list shows them
    code_moves::Step listedAt_ = 0;
};

class CCkModeDlg : public CKwDlg {
    Q_OBJECT

  public:
    // `mode` 0: maintenance; 1: chooser of one subject.
    CCkModeDlg(int mode, std::string preset, CDaoDatabase* db, QWidget* parent = nullptr);

    CDaoDatabase* Database() const { return db_; }
    bool IsChooser() const { return mode_ == 1; }
    bool MayEdit() const { return mayEdit_; }
    CCkModeList& List() { return *list_; }
    const std::vector<std::string>& ChosenCodes() const { return chosen_; }
    // The step of the code changes the chosen code was listed at.
    code_moves::Step ListedAt() const { return list_->ListedAt(); }

  protected:
    void OnInitDialog() override;
    void OnOK() override;

  private:
    int mode_;
    std::string preset_;
    CDaoDatabase* db_;
    bool mayEdit_;
    std::vector<std::string> chosen_;
    CCkModeList* list_;
};

class CCkModeEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CCkModeEditDlg(bool isNew, std::string code, CDaoDatabase* db, QWidget* parent = nullptr);
    const std::string& Code() const { return code_; }
    // A change of a mode picked from the mode list: the account the list showed at that step.
    void SetListedAt(code_moves::Step listedAt) { listedAt_ = listedAt; }
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void ShowName();

    bool isNew_;
    std::string code_;
    CDaoDatabase* db_;
    CZwSubt loaded_;  // the mode as shown, for a change
    CZwSubt stored_;  // the account's row as it was read then
    // The code changes' step the subject was typed (a new mode) or shown (a change) at: OK follows the
    // account the user saw, not the one another operator gave its code to since.
    code_moves::Step typedAt_ = 0;
    std::optional<code_moves::Step> listedAt_;
    CKwEdit* subjectEdit_;
    QLabel* nameLabel_;
    QPushButton* chooseSubject_;
    QComboBox* firstBox_;
    QComboBox* secondBox_;
    QCheckBox* unitCheck_;
    QRadioButton* debit_;
    QRadioButton* credit_;
};

class CCkConvertDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `mode` 0: convert sub-accounts; 1: cancel a part of the mode.
    CCkConvertDlg(int mode, CDaoDatabase* db, QWidget* parent = nullptr);
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    // Runs the conversion; the dialog stays open whatever its result.
    bool Validate() override;

  private:
    int mode_;
    CDaoDatabase* db_;
    code_moves::Step typedAt_ = 0;  // the code changes' step the subject was typed at
    CKwEdit* subjectEdit_;
    QLabel* nameLabel_;
    QRadioButton* bySubject_;
    QRadioButton* byUnit_;
    QComboBox* kindBox_;
};

void RunAccountingModes(CDaoDatabase* db);
void RunConvertSubAccounts(CDaoDatabase* db);
void RunCancelAccountingMode(CDaoDatabase* db);
