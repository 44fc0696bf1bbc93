#pragma once
// Dialog 957 "单位或部门": the units and departments with their code length, as a directory or as a
// chooser; dialog 958 adds or changes one unit.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "projects/ck_dw.h"
#include "projects/ck_pm_rec.h"
#include "ui/kw_place_dlg.h"
#include "ui/list_ctrl.h"

class CKwEdit;
class QComboBox;
class QMenu;
class CCkDwDlg;

// The list of units. Its dialog (957) gives it the chooser and opening-balance modes; a list with no
// such dialog (the reported-in data of dialog 965) is a plain directory of units.
class CCkDwList : public CKwListCtrl {
    Q_OBJECT

  public:
    CCkDwList(CDaoDatabase* db, CCkDwDlg* dialog, QWidget* parent);

    // Refills the list; the unit of `select` (or the first) is selected.
    virtual void Fill(const std::string& select = {});
    // The code changes' step the units shown were read at: the step a unit picked from them was typed at.
    code_moves::Step ListedAt() const { return listedAt_; }

    bool IsCommandAllowed(int id) const override;
    // Units are copied, never moved: 剪切 is not offered.
    void AdjustContextMenu(QMenu& popup) override;
    std::string GetDatabaseName() const override;
    // Adds units one after the other until the edit dialog is cancelled.
    void NewItem() override;
    void OpenItem() override;
    void ModifyItem() override;
    void DeleteItems() override;
    // Units copied here or in another year file, each under its code or the next free one, with its
    // name and no account-set location.
    void Paste() override;

  protected:
    CDaoDatabase* Database() const { return db_; }
    bool MayEdit() const { return mayEdit_; }
    bool IsChooser() const;
    bool IsOpening() const;

  private:
    void FillOpening(const std::string& select);

    std::vector<CCkDw> shown_;  // the units the list shows, as read
    code_moves::Step listedAt_ = 0;
    CDaoDatabase* db_;
    CCkDwDlg* dialog_;
    bool mayEdit_;
};

class CCkDwDlg : public CKwDlg {
    Q_OBJECT

  public:
    // `chooser` 0: the directory; otherwise the dialog picks units. `code`: the unit selected first.
    CCkDwDlg(int chooser, std::string code, CDaoDatabase* db, QWidget* parent = nullptr);

    CDaoDatabase* Database() const { return db_; }
    bool IsChooser() const { return chooser_ != 0; }
    bool MayEdit() const { return mayEdit_; }
    CCkDwList& List() { return *list_; }
    const CCkDw& CurrentUnit() const { return current_; }
    const std::vector<std::string>& ChosenCodes() const { return chosen_; }
    // The step of the code changes the chosen unit was listed at.
    code_moves::Step ListedAt() const { return list_->ListedAt(); }

    // Opening-balance mode: each unit shows the subject's opening amount for the projects, and
    // changing a unit edits it. Set before the dialog is shown, with the code changes' step the codes
    // were typed at (none: now); they follow another operator's recodes as the list is filled.
    void SetOpening(std::string subject, std::string first, std::string second,
                    std::optional<code_moves::Step> typedAt = std::nullopt);
    bool IsOpening() const { return !opening_.KNO.empty(); }
    // The subject and projects of the openings, each unit's line without its unit, as the list was
    // filled at step OpeningAt().
    const CCkPmRec& OpeningPlace() const { return opening_; }
    code_moves::Step OpeningAt() const { return openingAt_; }
    void FollowOpening();

    // Asks and rewrites the unit codes for the length chosen in the combo box (1 to 4).
    void ChangeCodeLength(int newLength);

  protected:
    void OnInitDialog() override;
    void OnOK() override;

  private:
    // The unit code length of the module type in the box, as the length a change starts from.
    void ShowCodeLength();

    int chooser_;
    int shownLength_ = 0;
    CCkDw current_;
    CDaoDatabase* db_;
    bool mayEdit_;
    std::vector<std::string> chosen_;
    CCkDwList* list_;
    QComboBox* lengthBox_;
    CCkPmRec opening_;
    code_moves::Step openingAt_ = 0;
};

class CCkDwEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `isNew`: a new unit (its code proposed), else the unit of `code` is changed.
    CCkDwEditDlg(bool isNew, std::string code, CDaoDatabase* db, QWidget* parent = nullptr);

    // Opening-balance mode of the list that opened it: only the unit's opening amount is edited.
    void SetOpening(const CCkDwDlg& list) { opening_ = &list; }

    // After OK: the code the unit was saved with.
    const std::string& Code() const { return edited_.KNO; }

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CCkPmRec OpeningLine(const std::string& unit) const;
    bool SaveOpening();

    bool isNew_;
    CDaoDatabase* db_;
    CCkDw loaded_;
    CCkDw edited_;
    CKwEdit* codeEdit_;
    CKwEdit* nameEdit_;
    CKwEdit* pathEdit_;
    const CCkDwDlg* opening_ = nullptr;
    std::optional<std::pair<double, double>> shownOpening_;  // amount and quantity as shown
    QComboBox* directionBox_;
    CKwEdit* amountEdit_;
};

// Runs the unit directory from the set-up menu.
void RunUnits(CDaoDatabase* db);
