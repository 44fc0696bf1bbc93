#pragma once
// Dialog 858 "表头表尾属性修改": one note field. Of a system field only the area, line, position,
// overlay choice and an edit length up to the module's own can change.
#include <utility>

#include "forms/form_definition.h"
#include "ui/kw_place_dlg.h"

class CKwDoc;
class CKwEdit;
class QRadioButton;
class QSpinBox;

class CHeadNoteDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    CHeadNoteDlg(CFormDef& def, CKwDoc& doc, bool isNew, int index, QWidget* parent = nullptr);

  protected:
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    bool Refuse(const char* message, QWidget* focus);

    CFormDef& def_;
    bool isNew_;
    int index_;
    CFormHeadNote note_;
    std::pair<int, int> lengthRange_{0, 10};

    CKwEdit* prompt_;
    CKwEdit* words_;
    QSpinBox* row_;
    QSpinBox* position_;
    QSpinBox* length_;
    QRadioButton* head_;
    QRadioButton* tail_;
    QRadioButton* overlay_;
    QRadioButton* noOverlay_;
};
