#pragma once
// Dialog 799, opened from the data-relationship check (数据关系检测 → 单据标记): the marks generated
// vouchers left behind in the inventory file. One list shows the documents and cost sheets whose mark
// names no generated voucher, the other the generated vouchers no document names; 清除标记 clears the
// marks of the selected documents.
#include "generator/source_mark_audit.h"
#include "ui/kw_dlg.h"

class CKwListCtrl;
class QPushButton;

class CDataCheckMarksDlg : public CKwDlg {
    Q_OBJECT

  public:
    CDataCheckMarksDlg(CDaoDatabase* db, SourceMarkAudit audit, QWidget* parent = nullptr);

    CKwListCtrl& StaleList() const { return *stale_; }
    CKwListCtrl& UnnamedList() const { return *unnamed_; }
    bool OnCommand(int id) override;
    // Clears the marks of the selected rows of the first list after asking, then lists again.
    void ClearSelected();

  protected:
    void OnInitDialog() override;

  private:
    void Fill();

    CDaoDatabase* db_;
    SourceMarkAudit audit_;
    CKwListCtrl* stale_;
    CKwListCtrl* unnamed_;
    QPushButton* clear_;
};
