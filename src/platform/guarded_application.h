#pragma once
// The program's application object: every event and every slot a queued signal runs passes its
// dispatch, and an exception that a handler let out is told there instead of ending the program.
#include <QApplication>
#include <exception>
#include <string>

namespace platform {

// What the user reads when a handler failed: the engine's failure in the program's words, with the
// file named where the failure is the file's (held, full, unreadable); the program's own Chinese
// text as it is; anything else as a failed operation.
std::string eventFailureText(const std::exception_ptr& failure);

// Tells a handler's failure through the prompt, as the dispatch below does; for a handler that must
// finish its own work (a window's close) after a step that failed. A failure met while one is being
// told (a paint behind the box) is not told in a second box.
void tellEventFailure(const std::exception_ptr& failure);

// The same handler failing the same way again is told once until the user presses a key or a
// button outside a box; a close that failed leaves its window open.
class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
