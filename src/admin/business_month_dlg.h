#pragma once
// Business months (dialog 814): the 13 dates of the open year file's calendar, changed one at a time.
// Each change passes the calendar's rules and every module type before it is written.
#include <string>

#include "core/data_access.h"
#include "core/month_calendar.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class CKwEdit;
class QLabel;
class QPushButton;
class CBusinessMonthDlg;

class CMonthList : public CKwListCtrl {
    Q_OBJECT

  public:
    CMonthList(CBusinessMonthDlg& dialog, QWidget* parent);

    void SetYear(int year, CDaoDatabase* db);
    // Loads the calendar and shows one row per record, at most 13.
    void Fill();
    // Checks the date for row `index`, has the dialog commit it and shows it; false when refused.
    bool ChangeDate(int index, const std::string& date);
    const CKwMonthArray& Months() const { return months_; }

  protected:
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    void GetIcons(std::vector<int>& ids) const override;
    std::string GetDatabaseName() const override;
    void OpenItem() override { ModifyItem(); }
    void ModifyItem() override;

  private:
    CBusinessMonthDlg& dialog_;
    int year_ = 0;
    CDaoDatabase* db_ = nullptr;
    CKwMonthArray months_;
};

class CBusinessMonthDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBusinessMonthDlg(CDaoDatabase* db, int year, QWidget* parent = nullptr);

    // The module types' approval, their changes and the calendar row, as one unit of work over the
    // calendar as the list shows it.
    virtual bool CommitMonthDate(const CKwMonthArray& shown, int csn, const std::string& newDate);
    void StartEdit();
    void OnRowChanged();
    void OnConfirm();
    bool OnCommand(int id) override;
    CMonthList& List() const { return *list_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    // Enter never closes the dialog.
    bool Validate() override { return false; }

  private:
    CDaoDatabase* db_;
    int year_;
    std::string date_;
    int selected_ = -1;
    CMonthList* list_;
    QLabel* nameLabel_;
    CKwEdit* dateEdit_;
    QPushButton* confirm_;
};
