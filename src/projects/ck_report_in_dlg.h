#pragma once
// Dialog 965 "报入数据管理": every unit with a mark where it has reported-in rows in the chosen month;
// the list's context menu deletes a month's or the whole year's reported-in rows of the selected
// units, or takes them in again from the units' own account sets. The month shown is kept in the
// year file when the dialog closes.
#include <string>

#include "core/data_access.h"
#include "projects/ck_dw.h"
#include "projects/ck_dw_dlg.h"
#include "ui/kw_dlg.h"

class QComboBox;
class CCkReportInDlg;

// The unit list with a mark per unit that has reported-in rows in the month; adding, changing, copying
// and pasting units work as in the unit directory.
class CCkReportInList : public CCkDwList {
    Q_OBJECT

  public:
    CCkReportInList(CDaoDatabase* db, QWidget* parent);

    const std::string& Month() const { return month_; }
    void SetMonth(std::string month) { month_ = std::move(month); }
    // Refills the list from CKDW and PM; the units of `select` are selected again.
    void FillSelecting(const Strings& select);
    void Fill(const std::string& select = {}) override;

    bool IsCommandEnabled(int id) const override;
    bool OnCommand(int id) override;
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    int GetColumnFormat(int column) const override;

    // 43816 with the month, 43817 with "" (every month): asks, then deletes.
    void DeleteData(const std::string& month);
    // 43818: the selected units' data taken in from their own account sets.
    void OnImport();

  private:
    std::string month_;
    ReportedInShown shown_;  // what the list last read, for its deletes
};

class CCkReportInDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CCkReportInDlg(CDaoDatabase* db, QWidget* parent = nullptr);

    CCkReportInList& List() { return *list_; }
    // The month chosen in the combo box (close-up): the list follows when it changed.
    void OnMonthChange();
    // Closing keeps the month shown in the year file.
    void reject() override;

  protected:
    void OnInitDialog() override;

  private:
    CDaoDatabase* db_;
    CCkReportInList* list_;
    QComboBox* month_;
};

// The set-up command 43815 (报入数据管理).
void RunReportedDataManagement(CDaoDatabase* db);
