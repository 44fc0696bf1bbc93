#pragma once
// Dialog 833 "单 元 数 据 格 式": a cell is text ("文字型", the pair (-1, 0)) or a number kept with at
// least and at most so many decimals (0-6). For a selection whose formats differ it opens with
// "保持原状" ticked, and then leaves every cell's format as it is.
#include "ui/kw_dlg.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;
class QWidget;

class CBbNumFormatDlg : public CKwDlg {
    Q_OBJECT

  public:
    CBbNumFormatDlg(int minimum, int maximum, bool same, QWidget* parent = nullptr);

    // After OK: the pair to apply, and false when "保持原状" was ticked (nothing to apply).
    bool GetDecimals(int& minimum, int& maximum) const;
    // The lines the preview shows for the current choice.
    QStringList PreviewLines() const;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    void UpdateControls();

    int minimum_;
    int maximum_;
    bool text_;
    bool keep_;
    QRadioButton* textButton_;
    QRadioButton* numberButton_;
    QCheckBox* keepBox_;
    QSpinBox* minimumBox_;
    QSpinBox* maximumBox_;
    QWidget* preview_;
};
