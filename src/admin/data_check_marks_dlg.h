#pragma once
// Dialog 799, opened from the data-relationship check (数据关系检测 → 单据标记): the inventory file's
// marks that differ from what the year file records its generated vouchers booked. One list shows the
// documents and cost sheets with the voucher that booked each, the other the generated vouchers for
// which nothing is recorded; 改正标记 frees the selected kept marks and writes the marks from the record.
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
    // Puts the marks of the selected rows of the first list right after asking, then lists again.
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
