#pragma once
// The caption of a docking bar: a double grip line and two small buttons, one that hides the bar and
// one that floats it. Docked at the top or bottom the caption is a column at the bar's left edge,
// docked at a side a row along its top edge; a floating bar's caption shows its title and no buttons.
// Mouse presses the caption does not take go on to the bar, which drags and floats it.
#include <QWidget>

class CKwButton;

class CKwBarCaption : public QWidget {
    Q_OBJECT

  public:
    enum class Mode { Horizontal, Vertical, Floating };

    static constexpr int kThickness = 18;

    explicit CKwBarCaption(QWidget* parent);

    void SetMode(Mode mode);
    Mode GetMode() const { return mode_; }
    // Image 0 is the hide button's; 1 and 2 are the float button's when docked at a side or at the
    // top or bottom.
    void SetImages(const QList<QIcon>& images);

    CKwButton* HideButton() const { return hideButton_; }
    CKwButton* FloatButton() const { return floatButton_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  signals:
    void hideRequested();
    void floatRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void PlaceButtons();
    void PaintGrips(QPainter& painter);

    Mode mode_ = Mode::Vertical;
    QList<QIcon> images_;
    CKwButton* hideButton_;
    CKwButton* floatButton_;
};
