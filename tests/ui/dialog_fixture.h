#pragma once
// What the dialog tests share: a dialog host over temporary folders and a placement store, key
// presses sent the way the platform sends them, line edits and lists read and set by control, and a
// way to answer a modal dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/key_press.h"
#include "common/temp_folder.h"
#include "core/window_places.h"
#include "ui/dialog_host.h"
#include "ui/kw_dlg.h"
#include "ui/list_ctrl.h"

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

// The UTF-8 text of the dialog's line edit `id`, set at once or read back.
inline void setEditText(const CKwDlg& dialog, int id, const std::string& utf8) {
    dialog.control<QLineEdit>(id)->setText(QString::fromStdString(utf8));
}
inline std::string editText(const CKwDlg& dialog, int id) {
    return dialog.control<QLineEdit>(id)->text().toStdString();
}

// Each row of the list with its columns joined by "|".
inline std::vector<std::string> listRows(const CKwListCtrl& list) {
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        std::string text;
        for (int column = 0; column < list.GetColumnCount(); ++column)
            text += (column ? "|" : "") + list.GetItemText(row, column);
        rows.push_back(text);
    }
    return rows;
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
