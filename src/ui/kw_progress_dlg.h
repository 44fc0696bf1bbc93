#pragma once
// The progress bar of a counted operation (dialog 801): a borderless, modeless bar with the
// percentage written in it, in inverse colours where the bar has passed. Create it with the number
// of steps, Show it, Step once per item, Hide it at the end. It repaints at each step because the
// operation does not return to the event loop meanwhile.
#include <QDialog>
#include <QRect>
#include <string>

class QPainter;

// Where the bar splits and what it says, for a bar rectangle and a position out of a total.
struct ProgressFrame {
    QRect bar;         // the bar control's rectangle deflated by 2 pixels
    int split = 0;     // x where the done part ends
    std::string text;  // "%d％" with the full-width percent sign
    QPoint textAt;     // top-left of the text
};
ProgressFrame ComputeProgressFrame(const QRect& barControl, int position, int total, int textHeight);
// "%d％" of position * 100 / total (integer division).
std::string ProgressText(int position, int total);

class CKwProgressDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CKwProgressDlg(QWidget* parent = nullptr);

    // Sets the number of steps for 100 % (at least 1) and places the bar near the bottom of the main
    // window, horizontally centred on it.
    bool Create(int total, QWidget* parent);
    // Position 1; shows the bar and paints it at once.
    virtual void Show();
    // Draws the bar at the current position, then advances it by one step, never past the total.
    virtual void Step();
    virtual void Hide();
    virtual void Draw(QPainter& painter);

    int Position() const { return position_; }
    int Total() const { return total_; }
    // The percentage the bar showed when it was last drawn; empty before the first step.
    std::string DrawnText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* bar_;
    int total_ = 100;
    int position_ = 1;
    int drawnPosition_ = 0;  // the position the last step drew; 0 before the first
    QColor barColour_{0, 0, 128};
};
