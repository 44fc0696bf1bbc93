#pragma once
// Key presses sent to a widget the way the platform sends them: the event travels up to the widget's
// parents while nobody takes it, and it carries what a keyboard sends with the key: Shift+Tab arrives
// as Key_Backtab with Shift still held, and Ctrl+letter with its control character as text.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <string>

namespace test {

struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The key as the keyboard delivers it, from the keys held.
inline KeyStroke keyboardStroke(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier)))
        return {Qt::Key_Backtab, modifiers | Qt::ShiftModifier, text};
    if ((modifiers & Qt::ControlModifier) && text.isEmpty() && key >= Qt::Key_A && key <= Qt::Key_Z)
        return {key, modifiers, QString(QChar(key - Qt::Key_A + 1))};
    return {key, modifiers, text};
}

// The press alone, as a view sees it while the key is held.
inline void sendKeyPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         const QString& text = {}) {
    const KeyStroke stroke = keyboardStroke(key, modifiers, text);
    QKeyEvent press(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
    QApplication::sendEvent(widget, &press);
}

// The key pressed and released.
inline void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
    sendKeyPress(widget, key, modifiers, text);
    const KeyStroke stroke = keyboardStroke(key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
    QApplication::sendEvent(widget, &release);
}

// A key without modifiers of its own; Key_Backtab still comes with Shift, as no keyboard sends it
// otherwise.
inline void pressKey(QWidget* widget, int key, const QString& text = {}) {
    sendKey(widget, key, Qt::NoModifier, text);
}

// Types each character of the UTF-8 text as a key press.
inline void typeText(QWidget* widget, const std::string& utf8) {
    for (QChar c : QString::fromStdString(utf8))
        pressKey(widget, 0, QString(c));
}

}  // namespace test
