#pragma once
// Key presses sent to a widget the way the platform sends them: the event travels up to the widget's
// parents while nobody takes it.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>
#include <string>

namespace test {

// The press alone, as a view sees it while the key is held.
inline void sendKeyPress(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

// The key pressed and released.
inline void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {}) {
    sendKeyPress(widget, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void pressKey(QWidget* widget, int key, const QString& text = {}) {
    sendKey(widget, key, Qt::NoModifier, text);
}

// Types each character of the UTF-8 text as a key press.
inline void typeText(QWidget* widget, const std::string& utf8) {
    for (QChar c : QString::fromStdString(utf8))
        pressKey(widget, 0, QString(c));
}

}  // namespace test
