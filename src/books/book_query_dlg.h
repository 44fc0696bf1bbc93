#pragma once
// Dialog 870 "账簿余额发生额查询": the period, the account whose sub-accounts a balance table lists and
// how deep, which records count and which accounts are dropped. Every entry is checked before it closes;
// the caller reads the results from the members after OK.
#include <string>

#include "core/data_access.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QCheckBox;
class QRadioButton;

class CZwBookQueryDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // Dates are eight digits; `levelMode` "0" starts with "所有下级", anything else with "下一级".
    CZwBookQueryDlg(int subjectsFlag, CDaoDatabase* db, const std::string& startDate,
                    const std::string& endDate, const std::string& account, const std::string& levelMode,
                    int includeUnreviewed, int ownAccount, int dropLevelBalances, int dropWithoutAmounts,
                    int balanceOnly, int dialogId = 870, QWidget* parent = nullptr);

    bool OnCommand(int id) override;

    // Results after OK.
    std::string m_strStartDate, m_strEndDate, m_strAccount;
    std::string m_strLevelMode;  // "1" next level, "0" all levels
    int m_nBalanceOnly = 0;
    int m_nIncludeUnreviewed = 0;
    int m_nOwnAccount = 0;
    int m_nCounterAccount = 0;
    int m_nDropLevelBalances = 0;
    int m_nDropWithoutAmounts = 0;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    void OnTableType();
    void OnBrowse();

    CDaoDatabase* db_;
    int subjects_;
    CKwEdit* dateEdits_[6] = {};
    CKwEdit* account_ = nullptr;
    QRadioButton *nextLevel_ = nullptr, *allLevels_ = nullptr, *balanceOnly_ = nullptr,
                 *withAmounts_ = nullptr;
    QCheckBox *unreviewed_ = nullptr, *own_ = nullptr, *counter_ = nullptr, *dropLevel_ = nullptr,
              *dropWithout_ = nullptr;
    std::string dateParts_[6];
};
