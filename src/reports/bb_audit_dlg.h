#pragma once
// Dialog 838 "报表审核": the audit of the open sub-table run cell by cell, each audited cell's verdict
// listed; "&B.开始"/"&C.继续" runs on, "&N.下一个" steps, "&S.确认" closes once the walk has ended.
#include <memory>

#include "reports/bb_audit.h"
#include "ui/kw_dlg.h"

class CKwListCtrl;
class QCheckBox;
class QPushButton;

class CBbAuditDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CBbAuditDlg(const CKwbbDoc& document, QWidget* parent = nullptr);
    ~CBbAuditDlg() override;

    CBbAuditWalk& Walk() { return *m_pWalk; }
    CKwListCtrl& List() const { return *m_pList; }
    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    void Refresh();

    std::unique_ptr<CBbAuditWalk> m_pWalk;
    CKwListCtrl* m_pList = nullptr;
    QCheckBox* m_pPause = nullptr;
    QPushButton* m_pRun = nullptr;
    QPushButton* m_pNext = nullptr;
};
