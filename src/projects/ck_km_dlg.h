#pragma once
// Dialog 955 "项目科目表": the project subjects of one project kind, one level at a time, with the
// kind, the length of the level below the one shown, add, change, delete and the kind's name. The
// codes it shows and answers are without the kind digit.
#include <string>
#include <vector>

#include "core/delete_as_shown.h"
#include "projects/ck_km_edit_dlg.h"
#include "ui/code_list_dlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCkKmDlg : public CCodeListDlg {
    Q_OBJECT

  public:
    // `presetCode`: the kind digit followed by a code path ("0" when empty); `kindSelectable` enables
    // the kind box.
    CCkKmDlg(CDaoDatabase* db, int mode, std::string presetCode, bool kindSelectable,
             QWidget* parent = nullptr);

    int Kind() const { return kind_; }
    // Opening-balance mode: each project shows the subject's opening figures; opening a lowest-level
    // project edits them. Set before the dialog is shown. The place's codes follow another operator's
    // recodes as the list is filled.
    void SetOpening(CkOpeningPlace place);
    const CkOpeningPlace& Opening() const { return opening_; }
    // After OK: the codes of the selected rows.
    const std::vector<std::string>& SelectedCodes() const { return selected_; }

    bool OnCommand(int id) override;
    // Chooses another length for the level below the one shown (asks first).
    void ChangeLevelLength(int newLength);
    void ChangeKind(int kind);

  protected:
    bool IsDialogCommandAllowed(int id) override;
    void SetupColumns() override;
    // Opening-balance columns: the direction centred, the figures right-aligned.
    int GetColumnFormat(int column) const override;
    void PrepareFill() override;
    void FillLevel() override;
    bool IsListCommandAllowed(int id) const override;
    void AcceptSelection() override;
    bool CodeExists(const std::string& code) override;
    bool IsCodeUsed(const std::string& code) override;
    bool IsLowestLevel(const std::string& code) override;
    bool HasSubCodes(const std::string& code) override;
    std::string GetParentCode(const std::string& code) override;
    bool EditCode(std::string& code, bool isNew) override;
    bool CanDeleteCode(const std::string& code) override;
    void DeleteCode(const std::string& code) override;
    void AfterInit() override;
    // A copied subtree goes under the current path; the copied codes are read as codes of the kind shown.
    bool PasteCode(CDaoDatabase* source, const std::string& oldCode, std::string& newCode,
                   bool move) override;
    bool IsMoveAllowed() override { return false; }

  private:
    std::string Full(const std::string& code) const { return std::to_string(kind_) + code; }
    // The level below the current path: its number and the lengths the box offers.
    int LevelBelow() const;
    void FillLevelLengths();
    // Stores the level's length in group 9150 (no row for a default) and reloads the parameters.
    void StoreLevelLength(int level, int length);
    // Gives a level without a length the length 1, unless a length was stored since log-on.
    void PrepareLevel(int level);
    void UpdateButtons();
    void FillOpeningRows(const std::string& path);

    int kind_ = 0;
    bool kindSelectable_;
    bool mayEdit_;
    int quantity_ = 0;
    CkOpeningPlace opening_;
    ShownSubtrees shownBelow_;      // the level as last read, for 删除
    bool openingQuantity_ = false;  // the opening columns include unit, quantity and price
    QLabel* totalLabel_ = nullptr;
    std::vector<std::string> selected_;
    QComboBox* kindBox_ = nullptr;
    QComboBox* lengthBox_ = nullptr;
    QLineEdit* parentEdit_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

// Runs the dialog from the set-up menu: the project subjects of kind 0, every kind selectable.
void RunProjectSubjects(CDaoDatabase* db);
