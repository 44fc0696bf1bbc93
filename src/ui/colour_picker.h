#pragma once
// The colour picker (dialog 827): a small captionless popup that drops down from a colour field and
// offers sixteen fixed colours. A click on a cell chooses its colour, "保持原状" reports that no
// colour was chosen (keep as it is), "取消选择" closes without a result.
#include <array>

#include "ui/kw_dlg.h"
#include "ui/print_colour.h"

class QFrame;

class CColorPickDlg : public CKwDlg {
    Q_OBJECT

  public:
    static constexpr int kCells = 16;

    // x, y: screen position of the picker's top-left corner (the field's left and bottom edges);
    // fieldHeight: the field's height, for opening above it when there is no room below.
    CColorPickDlg(ColorRef initial, int x, int y, int fieldHeight, QWidget* parent = nullptr);

    // After OK: whether a cell was clicked, and its colour.
    bool IsColourChosen() const { return chosen_; }
    ColorRef Colour() const { return colour_; }

    static ColorRef CellColour(int cell);
    // The cell that is framed, -1 for none.
    int HotCell() const { return hot_; }
    // The cells in client coordinates, laid out when the picker opens.
    const std::array<QRect, kCells>& Cells() const { return cells_; }
    // The first cell containing the point, -1 for none.
    int CellAt(const QPoint& point) const;

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void LayOutCells();

    QFrame* frame_;
    std::array<QWidget*, kCells> labels_{};
    std::array<QRect, kCells> cells_{};
    int x_;
    int y_;
    int fieldHeight_;
    int hot_ = -1;
    bool chosen_ = false;
    ColorRef colour_;
};
