/*
 * Drives the calculator dialog through its real controls: an expression is given to the
 * constructor or typed in, then computed by a call, by Enter or by a button, and the result field
 * is read back. The target field passed to the constructor decides what Enter does: without one it
 * computes and the dialog stays, with one it sends and closes the dialog. A failed expression
 * shows the calculator's own message in the result field.
 */
#include "ui/calc_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/calculator.h"
#include "dialog_fixture.h"
#include "res/ui_ids.h"

namespace {

// Reads the text the user sees, which after a failure is the error message rather than a number.
std::string resultShown(const CCalcDlg& calculator) {
    return calculator.control<QLineEdit>(res::kCalcResult)->text().toStdString();
}

TEST(CalcDlg, ComputesWithoutThousandsCommasOrShowsTheCalculatorsMessage) {
    struct Case {
        const char* expression;
        bool ok;
        std::string shown;
    };
    // The cases fix the display format: no trailing zero in 2469, six decimals for 10/3, no
    // grouping in 1234567000, and the text of error -6 for a name that cannot be resolved.
    const Case cases[] = {
        {"1234.5*2", true, "2469"},
        {"10/3", true, "3.333333"},
        {"1234567*1000", true, "1234567000"},
        {"#a+1", false, std::string(CCaculate::ErrorText(-6))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        test::TestDialogHost host;
        CCalcDlg calculator(nullptr, c.expression);
        calculator.show();
        EXPECT_EQ(calculator.Compute(), c.ok);
        EXPECT_EQ(resultShown(calculator), c.shown);
        // Guards the comparison above, which would also hold if both the message and the field
        // were empty.
        EXPECT_FALSE(c.shown.empty());
    }
}

TEST(CalcDlg, WithoutATargetSendIsDisabledAndEnterComputes) {
    test::TestDialogHost host;
    CCalcDlg calculator(nullptr, "1+2");
    calculator.show();
    EXPECT_FALSE(calculator.control(res::kCalcSend)->isEnabled());
    test::pressKey(calculator.control(res::kCalcExpression), Qt::Key_Return);
    EXPECT_EQ(resultShown(calculator), "3");
    EXPECT_TRUE(calculator.isVisible());
}

TEST(CalcDlg, WithATargetEnterSendsAndAFailedExpressionKeepsItOpen) {
    test::TestDialogHost host;
    QLineEdit target;
    CCalcDlg calculator(&target, "2*#x");
    calculator.show();
    EXPECT_TRUE(calculator.control(res::kCalcSend)->isEnabled());

    QWidget* expression = calculator.control(res::kCalcExpression);
    // Sending computes first, so the bad expression stops the close and leaves the user a chance
    // to correct it.
    test::pressKey(expression, Qt::Key_Return);
    EXPECT_TRUE(calculator.isVisible());
    EXPECT_EQ(resultShown(calculator), CCaculate::ErrorText(-6));

    calculator.control<QPlainTextEdit>(res::kCalcExpression)->setPlainText(QStringLiteral("2*21"));
    test::pressKey(expression, Qt::Key_Return);
    EXPECT_FALSE(calculator.isVisible());
    EXPECT_EQ(calculator.result(), QDialog::Accepted);
    EXPECT_EQ(calculator.Result(), "42");
}

TEST(CalcDlg, ClearEmptiesBothTextsAndFocusesTheExpression) {
    test::TestDialogHost host;
    CCalcDlg calculator(nullptr, "1+1");
    calculator.show();
    // Fills the result with something, so that Clear has two texts to empty.
    calculator.Compute();
    calculator.control<QPushButton>(res::kCalcClear)->click();
    EXPECT_TRUE(calculator.control<QPlainTextEdit>(res::kCalcExpression)->toPlainText().isEmpty());
    EXPECT_EQ(resultShown(calculator), "");
    EXPECT_EQ(calculator.focusWidget(), calculator.control(res::kCalcExpression));
}

}  // namespace
