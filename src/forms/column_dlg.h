#pragma once
// Dialog 854 "栏属性修改": one column of the edited definition, new or changed, and where it goes.
#include <utility>

#include "forms/form_definition.h"
#include "ui/kw_place_dlg.h"

class CKwDoc;
class CKwEdit;
class QComboBox;
class QRadioButton;
class QSpinBox;

class CColumnDlg : public CKwPlaceDlg {
    Q_OBJECT

  public:
    // start: the definition number the dialog starts from; a new column is inserted there.
    CColumnDlg(CFormDef& def, CKwDoc& doc, int start, bool isNew, QWidget* parent = nullptr);

    // After OK: the 1-based position the column was moved to.
    int Position() const { return position_; }

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool Validate() override;

  private:
    // Decimals, scale and total only mean something for a numeric column.
    void UpdateNumericControls();
    void OnLessChanged();
    void OnMoreChanged();
    // The number in the edit of the spin box, when it is one inside the range.
    bool InRange(const QSpinBox* spin, std::pair<int, int> range, int& value) const;
    bool Refuse(const char* message, int focusId);

    CFormDef& def_;
    int start_;
    bool isNew_;
    CFormColumn column_;  // the starting column
    bool fixed_ = false;
    int position_ = 1;
    std::pair<int, int> lessRange_{0, 4};
    std::pair<int, int> moreRange_{0, 4};

    CKwEdit* name_;
    CKwEdit* formula_;
    QComboBox* kind_;
    QComboBox* scale_;
    QComboBox* total_;
    QRadioButton* numeric_;
    QRadioButton* text_;
    QRadioButton* left_;
    QRadioButton* mid_;
    QRadioButton* right_;
    QSpinBox* positionSpin_;
    QSpinBox* displayWidth_;
    QSpinBox* editWidth_;
    QSpinBox* less_;
    QSpinBox* more_;
};
