#pragma once
// Dialog 942 "设置凭证生成器的数据源文件": where the inventory data file of each data source lies;
// on OK it also tells that file where the ledger lies.
#include <vector>

#include "generator/pz_maker.h"
#include "ui/kw_dlg.h"

class CKwEdit;
class QGridLayout;

class CPzMakerSourceDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CPzMakerSourceDlg(CDaoDatabase* ledger, QWidget* parent = nullptr);
    ~CPzMakerSourceDlg() override;

    // The pattern edit of data source i (tests).
    CKwEdit* Edit(int i) const;

  protected:
    void OnInitDialog() override;
    bool Validate() override;

  private:
    CDaoDatabase* ledger_;
    CPzMaker maker_;
    QGridLayout* rows_;
    std::vector<CKwEdit*> edits_;
};
