/*
 * Vets text before and after it enters the field. Key presses and composed text are tried out
 * first: Candidate builds the text they would give and Accepts judges it, so refused characters do
 * not reach QLineEdit. A change that arrives another way, such as a paste or setText, is judged
 * afterwards by CheckChangedText, which falls back on lastValid_, the last text that passed. Each
 * refusal emits inputRefused.
 */
#include "ui/kw_edit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "core/number_text.h"
#include "core/typed_value.h"
#include "ui/calc_dlg.h"
#include "ui/select_on_focus.h"

namespace {

bool isControlText(const QString& text) {
    // Ctrl+V, for one, arrives as the single character 0x16; testing it as typed text could block
    // the paste.
    return text.size() == 1 && (text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F);
}

}  // namespace

CKwEdit::CKwEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &CKwEdit::CheckChangedText);
}

void CKwEdit::SetInputMode(const std::string& specification, int firstLimit, int secondLimit) {
    specification_ = specification == "MDBSTRING" ? "STRING NOT |[]'" : specification;
    firstLimit_ = firstLimit;
    secondLimit_ = secondLimit;
}

bool CKwEdit::Accepts(const std::string& text) const {
    return specification_.empty() || CheckTypedValue(text, "", 0, specification_, firstLimit_, secondLimit_);
}

std::string CKwEdit::Candidate(const QString& typed) const {
    QString candidate = text();
    // With "12.5" in the field and "2." selected, typing 7 gives "175"; with no selection and the
    // cursor at 2 it gives "127.5".
    if (hasSelectedText()) {
        candidate.replace(selectionStart(), selectedText().size(), typed);
    } else {
        candidate.insert(cursorPosition(), typed);
    }
    return candidate.toStdString();
}

void CKwEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F12 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        OpenCalculator();
        event->accept();
        return;
    }
    // Control characters (Backspace, Tab, Enter, the clipboard shortcuts) always pass; what they
    // leave behind is checked once the text has changed.
    const QString typed = event->text();
    if (!typed.isEmpty() && !isControlText(typed) && !Accepts(Candidate(typed))) {
        event->accept();
        emit inputRefused();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CKwEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    ui::SelectTextOnFocus(*this, event->reason());
}

void CKwEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Characters composed with an input method arrive here rather than as key presses.
    const QString committed = event->commitString();
    // Candidate does not model a commit that also replaces existing text, so such a commit passes
    // here and is checked in CheckChangedText.
    if (!committed.isEmpty() && event->replacementLength() == 0 && !Accepts(Candidate(committed))) {
        // The rebuilt event keeps the preedit text and attributes, so the composition on screen
        // still follows the input method.
        QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&withoutCommit);
        emit inputRefused();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void CKwEdit::CheckChangedText(const QString& changed) {
    if (restoring_) return;
    const std::string now = changed.toStdString();
    if (Accepts(now)) {
        lastValid_ = now;
    } else if (now != lastValid_) {
        // setText emits textChanged before it returns, which calls this method again; the flag
        // ends that inner call at once.
        restoring_ = true;
        setText(QString::fromStdString(lastValid_));
        restoring_ = false;
        emit inputRefused();
    }
}

bool CKwEdit::IsWritable() const {
    return !isReadOnly() && isEnabled() && isVisible();
}

void CKwEdit::OpenCalculator() {
    // Thousands commas are not part of a number text; the number is written with up to six
    // decimals and without commas.
    const double value = TextToDouble(StrReplace(text().toStdString(), ",", ""));
    const std::string expression = PlainNumber(value, 0, 6);
    CCalcDlg::RunFor(this, expression, this);
}
