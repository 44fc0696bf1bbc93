#pragma once
// Dialog 956 adds or changes one project subject; dialog 963 "项目名、项目核算方式" names a project
// kind and says whether it keeps quantities.
#include <optional>
#include <string>
#include <utility>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "core/loaded_copy.h"
#include "projects/ck_km.h"
#include "projects/ck_pm_rec.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QLabel;

// What fixes the PM opening rows a project's opening balance is entered for: the subject, the code of
// the other project column, the unit, and the column entered (0 first, 1 second; -1 no opening).
struct CkOpeningPlace {
    std::string subject, otherProject, unit;
    int column = -1;
    // The code changes' step the codes were typed at; none: the step the list is given them at.
    std::optional<code_moves::Step> typedAt{};

    // The PM opening line of `project` (with its kind digit) at this place.
    CCkPmRec Line(const std::string& project) const;
    // The codes carried to where the code changes since they were typed took them (one deleted since
    // stays, for the save to refuse); they stand so at the step read then.
    void Follow(CDaoDatabase* db);
};

class CCkKmEditDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // `code` (without the kind digit) is the subject changed; for a new one it is ignored and the
    // subject is added under `parentPath`.
    CCkKmEditDlg(CDaoDatabase* db, int kind, std::string parentPath, std::string code, bool isNew,
                 QWidget* parent = nullptr);

    // Opening-balance mode: only the subject's opening direction, quantity and amount are edited; its
    // code, name and unit are shown, not changed.
    void SetOpening(CkOpeningPlace place) { opening_ = std::move(place); }

    // After OK: the code path of the subject (parent path + segment).
    const std::string& CodePath() const { return codePath_; }

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    bool SaveOpening();
    // Quantity × price makes the amount, amount / quantity the price, as the user types.
    void QuantityOrPriceEdited();
    void AmountEdited();

    CDaoDatabase* db_;
    int kind_;
    std::string parentPath_;
    bool isNew_;
    int segmentLength_ = 0;
    int quantity_ = 0;
    CCkKm record_;
    CCkKm old_;
    std::string codePath_;
    CKwEdit* codeEdit_;
    CKwEdit* nameEdit_;
    CKwEdit* unitEdit_;
    QLabel* unitLabel_;
    QLabel* parentLabel_;
    QLabel* quantityLabel_;
    QLabel* priceLabel_;
    QLabel* amountLabel_;
    CkOpeningPlace opening_;
    std::optional<std::pair<double, double>> shownOpening_;  // amount and quantity as shown
    QComboBox* directionBox_;
    CKwEdit* quantityEdit_;
    CKwEdit* priceEdit_;
    CKwEdit* amountEdit_;
};

class CCkKmNameDlg : public CKwDlg {
    Q_OBJECT

  public:
    CCkKmNameDlg(CDaoDatabase* db, int kind, QWidget* parent = nullptr);

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* db_;
    int kind_;
    LoadedCopy loaded_;  // the kind's row as the dialog showed it
    CKwEdit* nameEdit_;
    QCheckBox* quantityCheck_;
};
