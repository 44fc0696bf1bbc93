#pragma once
// Dialog 856 "修改栏名、栏头单元块坐标": the text and the cells of one heading block.
#include "forms/form_definition.h"
#include "ui/kw_place_dlg.h"

class CKwEdit;
class QSpinBox;

class CTopWordDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // index: the block being changed; a new block starts at the first free heading cell.
    CTopWordDlg(CFormDef& def, bool isNew, int index, QWidget* parent = nullptr);

  protected:
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    CFormDef& def_;
    bool isNew_;
    int index_;
    CFormTopWord block_;
    int columns_;  // displayed columns of the definition
    CKwEdit* name_;
    QSpinBox* coords_[4];  // nCol1, nRow1, nCol2, nRow2
};
