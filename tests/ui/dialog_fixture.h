#pragma once
// What the dialog tests share: a dialog host over temporary folders and a placement store, key
// presses sent the way the platform sends them, and a way to answer a modal dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

#include "common/temp_folder.h"
#include "core/window_places.h"
#include "ui/dialog_host.h"

namespace test {

class TestDialogHost : public ui::DialogHost {
  public:
    TestDialogHost() : folder_("dialogs"), scope_(*this) {
        std::filesystem::create_directories(folder_.file("program"));
        std::filesystem::create_directories(folder_.file("user"));
    }

    std::string ProgramFilePath() const override { return folder_.file("program/drov"); }
    std::string UserPictureFolder() const override { return folder_.file("user"); }
    CWindowPlaces* WindowPlaces() override { return &places; }
    QWidget* MainWindow() const override { return mainWindow; }

    std::string programFolder() const { return folder_.file("program"); }
    std::string userFolder() const { return folder_.file("user"); }

    CWindowPlaces places;
    QWidget* mainWindow = nullptr;

  private:
    TempFolder folder_;
    ui::ScopedDialogHost scope_;
};

// A key press delivered to the widget, travelling up to its parents while nobody takes it.
inline void pressKey(QWidget* widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Types each character of the UTF-8 text as a key press.
inline void typeText(QWidget* widget, const std::string& utf8) {
    for (QChar c : QString::fromStdString(utf8))
        pressKey(widget, 0, QString(c));
}

// Runs `answer` on the modal dialog that is open when the event loop next turns (the dialog that
// the code under test runs with exec()). Any other modal window is closed, so a test never hangs.
template <class Dialog>
void answerModal(std::function<void(Dialog&)> answer) {
    QTimer::singleShot(0, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            answer(*dialog);
            return;
        }
        ADD_FAILURE() << "the expected modal dialog is not open";
        if (modal) modal->close();
    });
}

// Like answerModal, for a dialog that turns the event loop while it opens (a please-wait window
// painted under the wait cursor): the answer waits until the dialog is the open modal window and the
// wait cursor is gone, so it never runs inside the dialog's own opening.
template <class Dialog>
void answerModalWhenIdle(std::function<void(Dialog&)> answer, int triesLeft = 500) {
    QTimer::singleShot(10, [answer, triesLeft] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal); dialog && !QApplication::overrideCursor()) {
            answer(*dialog);
        } else if (triesLeft > 0) {
            answerModalWhenIdle(answer, triesLeft - 1);
        } else {
            ADD_FAILURE() << "the expected modal dialog is not open";
            if (modal) modal->close();
        }
    });
}

}  // namespace test
