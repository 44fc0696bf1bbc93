#pragma once
// Dialog 879: shows the month that may close next and closes it on OK. The checks, questions and
// the update are CloseNextMonth's; every run closes at most one month and then ends.
#include "core/data_access.h"
#include "res/ledger_ids.h"
#include "ui/kw_dlg.h"

class QLabel;

namespace res {
inline constexpr int kDlgCloseMonth = 879;
inline constexpr int kIdcCloseMonthText = 1109;
}  // namespace res

class CZwCloseMonthDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CZwCloseMonthDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    const std::string& MonthText() const { return month_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnOK() override;

  private:
    CDaoDatabase* db_;
    std::string month_;
    std::string caption_;
    QLabel* monthLabel_ = nullptr;
};
