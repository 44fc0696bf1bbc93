#pragma once
// Dialog 826 "对齐格式": the horizontal and vertical alignment of the selected cells. A direction
// that differs within the selection starts without a choice and is applied only when one is made.
#include "ui/kw_dlg.h"

class QButtonGroup;

class CBbAlignDlg : public CKwDlg {
    Q_OBJECT

  public:
    explicit CBbAlignDlg(QWidget* parent = nullptr);

    // Before opening: the selection's values, whether each holds throughout, several areas (the
    // across choices are then disabled).
    int m_nHorizontal = 0;
    int m_nVertical = 0;
    bool m_bSameHorizontal = true;
    bool m_bSameVertical = true;
    bool m_bSeveralAreas = false;
    // After OK: whether each direction is to be applied.
    bool m_bApplyHorizontal = false;
    bool m_bApplyVertical = false;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    QButtonGroup* horizontal_;
    QButtonGroup* vertical_;
};
