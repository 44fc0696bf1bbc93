#pragma once
// Dialog 866 asks the interest computation's parameters; dialog 867 the posting date and summary.
#include <string>

#include "core/code_moves.h"
#include "core/data_access.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QCheckBox;
class QComboBox;
class QRadioButton;

class CZwInterestDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CZwInterestDlg(bool mainLedger, CDaoDatabase* db, const std::string& account, const std::string& start,
                   const std::string& end, int rateKind, double ratePerDay, int debitDirection,
                   int equalMonth, int allLevels, int includeUnreviewed, int ownAccount, int dropZero,
                   QWidget* parent = nullptr);

    // Runs the dialog; after OK the entered values (dates "%ld" of y×10000+m×100+d, the rate per day).
    bool RunAndGet(std::string& account, std::string& start, std::string& end, int& debitDirection,
                   int& equalMonth, double& ratePerDay, int& rateKind);
    // Reads the entered values without running the dialog (what RunAndGet answers after OK).
    void GetValues(std::string& account, std::string& start, std::string& end, int& debitDirection,
                   int& equalMonth, double& ratePerDay, int& rateKind) const;

    bool OnCommand(int id) override;

    int m_nAllLevels = 0, m_nIncludeUnreviewed = 0, m_nOwnAccount = 0, m_nCounterAccount = 0, m_nDropZero = 0;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void OnRateKindChosen();
    void CopyCounterAccount();
    std::string Text(int id) const;

    // At 确认: the account typed before another operator's change of the chart carried in its field
    // to the code the change gave it, or refused when deleted; told once.
    bool FollowAccount();

    bool main_;
    CDaoDatabase* db_;
    int rateKind_;
    code_moves::Step typedAt_ = 0;  // the code changes' step the account was typed (or shown) at
    QComboBox* kinds_ = nullptr;
};

class CZwInterestPostDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CZwInterestPostDlg(CDaoDatabase* db, const std::string& proposedDate, QWidget* parent = nullptr);
    void GetResults(std::string& date, std::string& summary) const;
    bool OnCommand(int id) override;

  protected:
    bool Validate() override;

  private:
    void UpdateOk();
    std::string Text(int id) const;

    CDaoDatabase* db_;
    std::string date_, summary_;
};
