#pragma once
// The pocket calculator (dialog 800): the user types an expression of the calculator language,
// computes it and reads the result, or sends it into the input field the calculator was opened from.
#include <QPointer>
#include <string>

#include "ui/kw_dlg.h"

class QLineEdit;
class QPlainTextEdit;

class CCalcDlg : public CKwDlg {
    Q_OBJECT

  public:
    // target: the input field the result may be sent to, or nullptr (no 送数).
    CCalcDlg(QLineEdit* target, std::string expression, QWidget* parent = nullptr);

    // Runs the calculator for an input field with the expression. The field is offered as target
    // only while it is writable (not read-only, enabled and visible), and gets the result when the
    // dialog ends with OK. Answers whether it did.
    static bool RunFor(QLineEdit* field, const std::string& expression, QWidget* parent);

    const std::string& Expression() const { return expression_; }
    const std::string& Result() const { return result_; }
    bool HasTarget() const { return !target_.isNull(); }

    // Computes the expression: the result, or the calculator's message when it cannot be computed.
    bool Compute();
    // Empties both texts.
    void Clear();
    // Computes, and closes with OK when that succeeded.
    void Send();

    bool OnCommand(int id) override;

  protected:
    void OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    QPlainTextEdit* expressionEdit_;
    QLineEdit* resultEdit_;
    std::string expression_;
    std::string result_;
    QPointer<QLineEdit> target_;
};
