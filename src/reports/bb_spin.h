#pragma once
// The up and down arrows beside a report dialog's edit: the up arrow raises the edit's value by one
// step, the down arrow lowers it, and a step that would leave the allowed range only beeps.
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

class CBbSpin : public QWidget {
    Q_OBJECT

  public:
    // `step` turns the edit's text and a direction (+1 up, -1 down) into the new text, or nothing
    // when the step would leave the range.
    using Step = std::function<std::optional<QString>(const QString& text, int direction)>;

    CBbSpin(QLineEdit* edit, Step step, QWidget* parent = nullptr);

    // One step as the arrows take it; false (and a beep) when refused.
    bool StepBy(int direction);

    // Steps for whole numbers, column letters and tenths shown with one decimal.
    static Step Numbers(std::function<int()> low, std::function<int()> high);
    static Step Columns(std::function<int()> last);
    static Step Tenths(int low, int high);

  private:
    QLineEdit* edit_;
    Step step_;
};
