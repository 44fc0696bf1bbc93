#pragma once
// Dialog 964 "打开余额及发生额表": the balance table's period and options (dialog 870's controls and
// checks) with an account that may be kept by project or unit, its first and second project and unit
// codes and the column the table lists ("0 第一项目", "1 第二项目", "2 单位"). The caller reads the
// results from the members after OK.
#include <string>

#include "books/book_query_dlg.h"
#include "ledger/account_subject.h"

class CKwEdit;
class QComboBox;
class QPushButton;

class CCkBalanceCondDlg : public CZwBookQueryDlg {
    Q_OBJECT

  public:
    // `projects`: full codes, kind digit first (or empty).
    CCkBalanceCondDlg(CDaoDatabase* db, const std::string& startDate, const std::string& endDate,
                      const std::string& account, const std::string projects[2], const std::string& unit,
                      int groupColumn, const std::string& levelMode, int includeUnreviewed,
                      int dropZeroBalances, int dropZeroMovements, int balanceOnly,
                      QWidget* parent = nullptr);

    bool OnCommand(int id) override;

    // Results after OK: the account typed, the full project codes (kind digit followed by the code
    // typed; empty for a kind the account does not keep), the unit code and the column listed.
    std::string m_strSubject;
    std::string m_strProjects[2];
    std::string m_strUnit;
    int m_nGroupColumn = 0;
    CZwSubt m_subject{CZwSubt::ledgerMode};

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    // The account typed: its kinds enable the project and unit fields and fill the list.
    void OnAccountChanged();
    void OnChooseAccount();
    void ChooseProject(int k);
    void OnChooseUnit();
    std::string KindMark(int k) const;

    CDaoDatabase* db_;
    CKwEdit* account_;
    CKwEdit* projects_[2];
    CKwEdit* unit_;
    QPushButton* chooseProject_[2] = {};
    QPushButton* chooseUnit_ = nullptr;
    QComboBox* group_;
};
