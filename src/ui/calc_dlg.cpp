/*
 * Evaluates a typed expression and shows either the number or the error message in the same result
 * field. The members expression_ and result_ mirror the two edits: a command reads them with
 * UpdateData(true), changes them and writes them back with UpdateData(false). Opened for a
 * writable field, the dialog can end with OK through Send, after which RunFor copies the result
 * into that field.
 */
#include "ui/calc_dlg.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/calculator.h"
#include "core/number_text.h"

namespace {

bool isWritable(const QLineEdit& field) {
    // isVisible is also false while a parent of the field is hidden.
    return !field.isReadOnly() && field.isEnabled() && field.isVisible();
}

// The expression may wrap over several lines, but Enter belongs to the dialog (compute or send).
class ExpressionEdit : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The Enter of the number pad carries KeypadModifier, which must not count as a modifier.
        // Shift+Enter and the like go on to the editor and can break the line.
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // An ignored key event travels on to the parent widget, which is how the dialog gets
            // it.
            event->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

}  // namespace

CCalcDlg::CCalcDlg(QLineEdit* target, std::string expression, QWidget* parent)
    : CKwDlg(res::kDlgCalculator, parent),
      expressionEdit_(new ExpressionEdit(this)),
      resultEdit_(new QLineEdit(this)),
      expression_(std::move(expression)),
      target_(target) {
    setWindowTitle(QStringLiteral("Quibra计算器"));
    SetControlId(expressionEdit_, res::kCalcExpression);
    SetControlId(resultEdit_, res::kCalcResult);
    // Tab leaves the field instead of putting a tab character into the expression.
    expressionEdit_->setTabChangesFocus(true);
    resultEdit_->setReadOnly(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(expressionEdit_, 0, 0, 1, 3);
    layout->addWidget(AddButton(res::kCalcCompute, QStringLiteral("&D.计算")), 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("计算结果："), this), 1, 0);
    layout->addWidget(resultEdit_, 1, 1, 1, 2);
    layout->addWidget(AddButton(res::kCalcClear, QStringLiteral("&C.清空")), 1, 3);
    layout->addWidget(AddButton(res::kCalcSend, QStringLiteral("&S.送数")), 2, 2);
    layout->addWidget(AddButton(res::kIdCancel, QStringLiteral("&X.取消")), 2, 3);
}

bool CCalcDlg::RunFor(QLineEdit* field, const std::string& expression, QWidget* parent) {
    // Writability is tested once, here; afterwards HasTarget only tells whether a field was
    // accepted and still exists, as target_ becomes null when the field is deleted.
    QLineEdit* target = field && isWritable(*field) ? field : nullptr;
    CCalcDlg calculator(target, expression, parent);
    if (calculator.exec() != Accepted || !target) return false;
    target->setText(QString::fromStdString(calculator.Result()));
    return true;
}

void CCalcDlg::OnInitDialog() {
    CKwDlg::OnInitDialog();
    control(res::kCalcSend)->setEnabled(HasTarget());
    // With a target, Enter computes, sends and closes in one go; without one it only computes.
    SetDefaultCommand(HasTarget() ? res::kCalcSend : res::kCalcCompute);
    expressionEdit_->setFocus();
}

void CCalcDlg::DoDataExchange(bool save) {
    if (save) {
        expression_ = expressionEdit_->toPlainText().toStdString();
        // The result is read back too, so that saving leaves the member equal to what is shown.
        result_ = resultEdit_->text().toStdString();
    } else {
        expressionEdit_->setPlainText(QString::fromStdString(expression_));
        resultEdit_->setText(QString::fromStdString(result_));
    }
}

bool CCalcDlg::OnCommand(int id) {
    switch (id) {
        case res::kCalcCompute:
            Compute();
            return true;
        case res::kCalcClear:
            Clear();
            return true;
        case res::kCalcSend:
            Send();
            return true;
        default:
            return CKwDlg::OnCommand(id);
    }
}

bool CCalcDlg::Compute() {
    // Fetches the text as typed; without this the expression of the last exchange would be
    // computed.
    UpdateData(true);
    CCaculate calculator;
    double value = 0;
    const bool ok = calculator.CalculateNumber(expression_, value);
    if (ok) {
        result_ = PlainNumber(value, 0, 6);
    } else {
        int code = 0;
        int position = 0;
        // The message replaces the result, so result_ holds a number only when Compute returns
        // true. The error's code and position are not used.
        calculator.GetError(code, result_, position);
    }
    // This also rewrites the expression, which puts its cursor back to the start.
    UpdateData(false);
    expressionEdit_->setFocus();
    return ok;
}

void CCalcDlg::Clear() {
    expression_.clear();
    result_.clear();
    // No UpdateData(true) comes first, since it would bring back the texts just being discarded.
    UpdateData(false);
    expressionEdit_->setFocus();
}

void CCalcDlg::Send() {
    // Without a target the button is disabled; Enter does not reach it then either.
    if (!HasTarget() || !Compute()) return;
    // Reached only after a successful computation, so an error message is never sent to the field
    // as a result.
    OnOK();
}
