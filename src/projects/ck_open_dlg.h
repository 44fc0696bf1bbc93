#pragma once
// Dialog 959 "打开": a subject kept by project or unit with its first-project, second-project and unit
// codes. CCkOpeningDlg is the first step of entering opening balances by first project, second
// project or unit: it fixes the subject and the codes of the two places not being entered.
#include <string>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ledger/account_subject.h"
#include "projects/ck_dw.h"
#include "projects/ck_km.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CCkOpenDlg : public CKwDlg {
    Q_OBJECT

  public:
    CCkOpenDlg(CDaoDatabase* db, int dialogId, QWidget* parent = nullptr);

    CZwSubt m_subject{CZwSubt::ledgerMode};
    CCkKm m_prj[2];
    CCkDw m_dw;
    std::string m_strPrjText[2];
    std::string m_strMonth[2] = {"01", "12"};
    int m_bMultiCol = 0;
    int m_bHideEmpty = 1;
    int m_nColMode = 0;  // 0 first project, 1 second project, 2 unit
    int m_bUnreviewed = 0;
    int m_bPeriod = 0;  // shows the months and the ledger options

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    // Place 1 first project, 2 second project, 3 unit.
    virtual bool IsPlaceEnabled(int /*place*/) const { return true; }
    // The subject's kind digit of project place k (0, 1), "" when it has none.
    std::string KindMark(int k) const;
    void OnSubjectChanged();
    void OnProjectChanged(int k);
    void OnUnitChanged();
    // The choosers "…": a subject kept by project or unit, a lowest-level project of the place's kind,
    // a unit.
    void OnChooseSubject();
    void ChooseProject(int k);
    void OnChooseUnit();

    CDaoDatabase* m_pDb;
    CKwEdit* subjectEdit_;
    CKwEdit* projectEdit_[2];
    CKwEdit* unitEdit_;
    QLabel* subjectName_;
    QLabel* projectName_[2];
    QLabel* unitName_;
    QPushButton* chooseButton_[3] = {};
    QComboBox* monthBox_[2];
    QCheckBox* unreviewedCheck_;
    QCheckBox* multiColumnCheck_;
    QComboBox* columnBox_;
    QCheckBox* hideEmptyCheck_;
    QLabel* toLabel_;  // "至" between the two months
    // The code changes' step the code of each field (subject, first project, second project, unit) was
    // typed at, a code chosen the step its list was read at: the opening selection follows them at OK.
    code_moves::Step typedAt_[4] = {};

    void OnMultiColumn();
};

class CCkOpeningDlg : public CCkOpenDlg {
    Q_OBJECT

  public:
    // `place` 0 first project, 1 second project, 2 unit.
    CCkOpeningDlg(int place, CDaoDatabase* db, QWidget* parent = nullptr);

    int m_nPlace;
    // After OK: the code changes' step the chosen codes stand at.
    code_moves::Step m_TypedAt = 0;

  protected:
    bool IsPlaceEnabled(int place) const override { return place != m_nPlace + 1; }
    bool Validate() override;

  private:
    // The codes typed before another operator's change carried in their fields to its new codes; what
    // the user is told then, "" when every code stands as typed.
    std::string FollowTypedCodes();
};

// The conditions of the project and unit detail ledger: subject, codes (looked up by the ledger, which
// sums the sub-codes), months, unreviewed vouchers and the multi-column layout.
class CCkBookCondDlg : public CCkOpenDlg {
    Q_OBJECT

  public:
    CCkBookCondDlg(const CZwSubt& subject, const CCkKm& first, const CCkKm& second, const CCkDw& unit,
                   int unreviewed, std::string startMonth, std::string endMonth, CDaoDatabase* db,
                   QWidget* parent = nullptr);

  protected:
    bool Validate() override;
};

// The set-up commands 43808, 43809 and 43810: selection, balance entry, selection again until the
// selection is cancelled.
void RunFirstProjectOpening(CDaoDatabase* db);
void RunSecondProjectOpening(CDaoDatabase* db);
void RunUnitOpening(CDaoDatabase* db);
