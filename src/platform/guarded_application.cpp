#include "platform/guarded_application.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <iostream>
#include <string_view>

#include "platform/held_messages.h"
#include "platform/prompt.h"
#include "platform/sql_error_kind.h"
#include "platform/sql_file_error.h"
#include "platform/sql_read_error.h"

namespace platform {
namespace {

// The program's one user interface thread tells failures one at a time.
int telling = 0;

constexpr const char* kOperationFailed = "程序运行出错，本次操作未能完成！";

bool isUserInput(QEvent::Type type) {
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
           type == QEvent::MouseButtonDblClick;
}

// The program's own messages are Chinese; a library's are not and mean nothing to the user.
bool isProgramText(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// A window that waits for the user (a dialog run modally, a message box) is a box too: shown inside a
// unit of work it would keep the file's write lock while the user works in it.
void checkModalWindow(QObject* receiver) {
    if (!receiver->isWidgetType()) return;
    const auto* window = static_cast<const QWidget*>(receiver);
    if (window->isWindow() && window->windowModality() != Qt::NonModal)
        CheckBoxOutsideUnit("对话框", window->windowTitle().toStdString().c_str());
}

}  // namespace

std::string eventFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const SqlError& error) {
        return namingTheFile(sqlFailureText(error), error);
    } catch (const std::exception& error) {
        return isProgramText(error.what()) ? std::string("本次操作未能完成：") + error.what()
                                           : kOperationFailed;
    } catch (...) {
        return kOperationFailed;
    }
}

namespace {

// The failure told last by the dispatch, with where it happened.
struct Told {
    QPointer<QObject> receiver;
    QEvent::Type type = QEvent::None;
    std::string text;
};
Told lastTold;

void tell(const std::string& text) {
    // Written too, for whoever started the program from a terminal and for the boxes not shown.
    std::cerr << text << '\n';
    if (telling > 0) return;
    ++telling;
    try {
        prompt().message(text, Icon::Stop);
    } catch (...) {
        // The box itself could not be shown: the text went to the terminal above.
    }
    --telling;
}

}  // namespace

void tellEventFailure(const std::exception_ptr& failure) {
    tell(eventFailureText(failure));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    std::exception_ptr failure;
    try {
        if (telling == 0 && isUserInput(type)) lastTold = {};
        if (type == QEvent::Show) checkModalWindow(receiver);
        return QApplication::notify(receiver, event);
    } catch (...) {
        failure = std::current_exception();
    }
    // A window whose close failed half-way stays open, with whatever the user had in it.
    if (type == QEvent::Close) event->ignore();
    const std::string text = eventFailureText(failure);
    // The same handler failing the same way again (a paint once the box has gone) is not told
    // again until the user has acted.
    if (lastTold.receiver == receiver && lastTold.type == type && lastTold.text == text) {
        std::cerr << text << '\n';
        return false;
    }
    if (telling == 0) lastTold = {receiver, type, text};
    tell(text);
    return false;
}

}  // namespace platform
