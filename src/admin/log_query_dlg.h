#pragma once
// The log query (dialog 859): the work periods of the operation log narrowed by month or day,
// computer, operator and operation; one is chosen to be shown, old ones can be cleared.
#include <string>

#include "core/op_log.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

class QComboBox;
class CLogQueryDlg;

class CLogTaskList : public CKwListCtrl {
    Q_OBJECT

  public:
    CLogTaskList(CLogQueryDlg& dialog, QWidget* parent);

    // Lists the work periods of the query state; keeps the selection by task number.
    void Refresh();

    CKwOpLog m_task;
    std::string m_sTime;
    std::string m_sComputer;
    std::string m_sOperator;
    std::string m_sModule;
    std::string m_sOperation;
    CKwOpLog::TaskSet m_sTaskSet;
    bool m_bEntryCondChanged = true;

  protected:
    void AdjustContextMenu(QMenu& popup) override;
    bool IsCommandAllowed(int id) const override;
    void GetIcons(std::vector<int>& ids) const override;
    void OpenItem() override;
    void DeleteItems() override;

  private:
    CLogQueryDlg& dialog_;
};

class CLogQueryDlg : public CKwDlg {
    Q_OBJECT

  public:
    CLogQueryDlg(const CKwOpLog& task, const std::string& time, const std::string& computer,
                 const std::string& operatorText, const std::string& operation, QWidget* parent = nullptr);

    CLogTaskList& Tasks() const { return *tasks_; }
    // The chosen work period after OK.
    int ChosenTask() const { return tasks_->m_task.nTask; }

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void FillDays();
    void FillOperations();
    void OnCloseUp(QComboBox* box);
    static void SelectStarting(QComboBox* box, const std::string& text);

    CLogTaskList* tasks_;
    QComboBox* year_;
    QComboBox* month_;
    QComboBox* day_;
    QComboBox* computer_;
    QComboBox* operator_;
    QComboBox* operation_;
    QComboBox* module_;
};
