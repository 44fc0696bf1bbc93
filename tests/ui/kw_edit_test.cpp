/*
 * Types, pastes and sets text in CKwEdit under different input modes and checks that the field
 * falls back to its last valid text when the new one breaks the mode's rule. A table covers the
 * modes, and single tests add selections, deletion and text set by the program. The last test
 * follows a number from the field into the calculator and back.
 */
#include "ui/kw_edit.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_fixture.h"
#include "res/ui_ids.h"
#include "ui/calc_dlg.h"

namespace {

struct FilterCase {
    const char* name;
    const char* specification;
    // The meaning of the two numbers depends on the mode: a limit in bytes for text, or digits
    // before and after the point for NUMBER. The value -1 goes with cases that set no such limit.
    int first;
    int second;
    const char* typed;   // typed character by character into the empty field
    const char* kept;    // what the field holds afterwards
    const char* pasted;  // then inserted at the end at once
    const char* afterPaste;
};

// Typing is judged key by key, a paste as a whole. For 0 to 100, "-150" loses the minus, reaches
// 15 and refuses the last 0, as 150 is too large. Pasting "4x" after 123 adds nothing, not even
// the 4. With five bytes, two Chinese characters take four, a third would make six, but an "a"
// still fits.
const FilterCase kFilterCases[] = {
    {"database text refuses | [ ] '", "MDBSTRING", -1, -1, "a|b[c]d'e", "abcde", "x'y", "abcde"},
    {"database text takes Chinese", "MDBSTRING", -1, -1, "中文", "中文", "帐套", "中文帐套"},
    {"length limit in GBK bytes", "STRING NOT", 10, -1, "abcdefghijk", "abcdefghij", "z", "abcdefghij"},
    {"Chinese counts two bytes", "STRING NOT", 5, -1, "中文字", "中文", "a", "中文a"},
    {"digits only", "STRING DIGIT", -1, -1, "1a2b3", "123", "4x", "123"},
    {"number with limits", "NUMBER", 3, 2, "12a.345", "12.34", "9", "12.34"},
    {"number from 0 to 100", "NUMBER 0 100", -1, -1, "-150", "15", "0", "15"},
    {"class code", "CLASSNOSTRING", 2, -1, "1--2-0", "1-2-", "-3-4", "1-2-"},
    {"no specification", "", -1, -1, "a'|中", "a'|中", "[]", "a'|中[]"},
};

class KwEditFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KwEditFilter, KeepsTheLastValidTextForTypedAndPastedInput) {
    const FilterCase& c = GetParam();
    CKwEdit edit;
    edit.SetInputMode(c.specification, c.first, c.second);
    edit.show();
    test::typeText(&edit, c.typed);
    EXPECT_EQ(edit.text().toStdString(), c.kept);
    // Puts the cursor at the end without selecting, so the insertion adds to the text instead of
    // replacing it.
    edit.end(false);
    edit.insert(QString::fromUtf8(c.pasted));  // what a paste does
    EXPECT_EQ(edit.text().toStdString(), c.afterPaste);
}

// Numbers the cases because their descriptions contain spaces and signs that GoogleTest does not
// allow in test names.
INSTANTIATE_TEST_SUITE_P(Modes, KwEditFilter, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(KwEdit, TypingOverASelectionIsCheckedWithTheSelectionReplaced) {
    CKwEdit edit;
    edit.SetInputMode("STRING NOT", 10);
    edit.show();
    test::typeText(&edit, "abcdefghij");
    // Selects "cd" in a field that is full at ten bytes. Replacing both with X gives nine; counted
    // on top of the old text it would be eleven and refused.
    edit.setSelection(2, 2);
    test::typeText(&edit, "X");
    EXPECT_EQ(edit.text(), QStringLiteral("abXefghij"));
}

TEST(KwEdit, DeletingIntoAnInvalidTextRestoresTheLastValidOne) {
    CKwEdit edit;
    edit.SetInputMode("CLASSNOSTRING", 2);
    edit.show();
    test::typeText(&edit, "1-20");
    ASSERT_EQ(edit.text(), QStringLiteral("1-20"));
    // Places the cursor between 2 and 0, so Backspace removes the 2.
    edit.setCursorPosition(3);
    test::pressKey(&edit, Qt::Key_Backspace, QStringLiteral("\b"));  // would leave 1-0
    EXPECT_EQ(edit.text(), QStringLiteral("1-20"));
}

TEST(KwEdit, TextSetByTheProgramIsCheckedToo) {
    CKwEdit edit;
    edit.SetInputMode("MDBSTRING");
    edit.setText(QStringLiteral("it's"));  // invalid before any valid text: empty
    EXPECT_EQ(edit.text(), QString());
    edit.setText(QStringLiteral("帐套"));
    // Now a valid text came before, so the refused one gives way to it and not to an empty field.
    edit.setText(QStringLiteral("[帐套]"));
    EXPECT_EQ(edit.text(), QStringLiteral("帐套"));
}

// F12 opens the calculator with the field's number; the result comes back only into a writable
// field.
TEST(KwEdit, F12SendsTheCalculatorsResultOnlyIntoAWritableField) {
    struct Case {
        const char* name;
        bool readOnly;
        const char* expected;
    };
    const Case cases[] = {{"writable", false, "25"}, {"read-only", true, "12.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDialogHost host;
        CKwEdit edit;
        edit.setReadOnly(c.readOnly);
        edit.setText(QStringLiteral("12.50"));
        edit.show();
        std::string seenExpression;
        bool sendEnabled = false;
        // Queued before F12 is pressed, because that call returns only when the calculator has
        // closed; the captured variables are filled by then.
        test::answerModal<CCalcDlg>([&](CCalcDlg& calculator) {
            auto* expression = calculator.control<QPlainTextEdit>(res::kCalcExpression);
            seenExpression = expression->toPlainText().toStdString();
            auto* send = calculator.control<QPushButton>(res::kCalcSend);
            sendEnabled = send->isEnabled();
            expression->setPlainText(QStringLiteral("12.5*2"));
            // What Enter does: send with a target, else compute; then leave the calculator.
            test::pressKey(expression, Qt::Key_Return);
            // In the read-only case Enter only computes and leaves the calculator open, so it has
            // to be closed here.
            if (calculator.isVisible()) calculator.reject();
        });
        test::pressKey(&edit, Qt::Key_F12);
        // The calculator receives the number without its trailing zero, while the read-only field
        // keeps "12.50" as it was written.
        EXPECT_EQ(seenExpression, "12.5");
        EXPECT_EQ(sendEnabled, !c.readOnly);
        EXPECT_EQ(edit.text().toStdString(), c.expected);
    }
}

}  // namespace
