#pragma once
// A small push button that shows one icon stretched over its face and draws its own two-pixel 3-D
// frame: raised when up, sunken while pressed, the icon one pixel lower right while held down over it.
#include <QAbstractButton>
#include <QIcon>

class CKwButton : public QAbstractButton {
    Q_OBJECT

  public:
    explicit CKwButton(QWidget* parent = nullptr);

    // The icon drawn over the face; a null icon leaves only face and frame.
    void SetIcon(const QIcon& icon);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;  // between a left-button press on the button and its release
};
