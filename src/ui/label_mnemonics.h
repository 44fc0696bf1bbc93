#pragma once
// Labels that carry a mnemonic ("&1.代码：") work as the user expects in every dialog: the letter is
// underlined and Alt with it moves the focus to the control laid out next to the label.
#include <QString>

class QWidget;

namespace ui {

// Gives each label of the window that has a mnemonic and no buddy the control that follows it in
// its layout (the next one to its right in a grid row, else the one below it; the next one in a
// box). A label with no control there shows its text without the marker, never a bare "&".
void BindLabelMnemonics(QWidget& window);

// Whether the plain text marks a mnemonic: an "&" before any character but another "&".
bool HasMnemonic(const QString& text);
// The text as it shows without the mnemonic: the marker dropped, "&&" read as one "&".
QString WithoutMnemonic(const QString& text);

}  // namespace ui
