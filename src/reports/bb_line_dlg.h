#pragma once
// Dialog 828 "表线设置": the line type and colour of the selection's four outer sides and of its grid
// lines, and its background colour. A value that differs within the selection starts as "保持原状"
// and is handed back only when the user sets it.
#include <array>

#include "reports/kwbb_doc.h"
#include "ui/kw_dlg.h"

class QButtonGroup;
class QWidget;

class CBbLineDlg : public CKwDlg {
    Q_OBJECT

  public:
    // Sides in the dialog's order.
    enum Side { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kGrid = 4 };
    static constexpr int kKeep = -1;

    // The selection's state as `CKwbbDoc::GetSelBorders` gives it (an apply flag: the same throughout).
    explicit CBbLineDlg(const CKwbbDoc::BorderChange& state, QWidget* parent = nullptr);

    // After OK: the values to apply, each flagged only where it is not "保持原状".
    void GetBorderState(CKwbbDoc::BorderChange& change) const;

    int CurrentSide() const { return current_; }
    int TypeOf(int side) const { return types_[side]; }
    int ColourOf(int side) const { return colours_[side]; }
    int Background() const { return back_; }
    void SetColour(int side, int colour);
    void SetBackground(int colour);

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;

  private:
    void ShowSide();
    void PickColour(QWidget* field, int& colour);

    std::array<int, 5> types_{};
    std::array<int, 5> colours_{};
    int back_ = kKeep;
    int current_ = kTop;
    QButtonGroup* sides_;
    QButtonGroup* typeButtons_;
    QWidget* colourSwatch_;
    QWidget* backSwatch_;
    QWidget* preview_;
};
