/*
 * Draws two small arrow buttons for an edit and moves its value one step per click. StepBy passes
 * the trimmed text to the step function given to the constructor and writes back what it returns;
 * the three factories make such functions for numbers, column letters and tenths. A step works
 * from the text as it stands, so no value is kept here.
 */
#include "reports/bb_spin.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "core/text_basics.h"

CBbSpin::CBbSpin(QLineEdit* edit, Step step, QWidget* parent)
    : QWidget(parent), edit_(edit), step_(std::move(step)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const int direction : {1, -1}) {
        auto* arrow = new QToolButton(this);
        arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        arrow->setFixedSize(16, 11);
        layout->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, direction] { StepBy(direction); });
    }
}

bool CBbSpin::StepBy(int direction) {
    if (!edit_->isEnabled()) return false;
    const std::optional<QString> text = step_(edit_->text().trimmed(), direction);
    if (!text) {
        QApplication::beep();
        return false;
    }
    edit_->setText(*text);
    return true;
}

CBbSpin::Step CBbSpin::Numbers(std::function<int()> low, std::function<int()> high) {
    return [low = std::move(low), high = std::move(high)](const QString& text,
                                                          int direction) -> std::optional<QString> {
        bool ok = false;
        // The bounds are called at each step, so they follow changes in the dialog. The check is
        // on the result: with a low of 1, "0" can still step up to 1.
        const int value = text.toInt(&ok) + direction;
        if (!ok || value < low() || value > high()) return std::nullopt;
        return QString::number(value);
    };
}

CBbSpin::Step CBbSpin::Columns(std::function<int()> last) {
    return [last = std::move(last)](const QString& text, int direction) -> std::optional<QString> {
        const std::string letters = text.toUpper().toStdString();
        // Empty text counts as column A: up gives B, down is refused.
        const int value = (letters.empty() ? 0 : ColumnLettersToIndex(letters)) + direction;
        if (value < 0 || value > last()) return std::nullopt;
        return QString::fromStdString(ColumnIndexToLetters(value));
    };
}

CBbSpin::Step CBbSpin::Tenths(int low, int high) {
    return [low, high](const QString& text, int direction) -> std::optional<QString> {
        const std::optional<double> read = ReadLeadingDouble(text.toStdString());
        // Rounded to the nearest tenth before stepping: 8.57 gives 85.7 + 0.5, cut to 86, and up
        // makes 87, shown as 8.7. Text with no number counts as 0.
        const int value =
            static_cast<int>(read.value_or(0.0) * 10.0 + (read.value_or(0.0) < 0 ? -0.5 : 0.5)) + direction;
        if (value < low || value > high) return std::nullopt;
        return QString::fromStdString(FixedText(value * 0.1, 1));
    };
}
