#pragma once
// The please-wait window: while the object lives, the wait cursor is on and a borderless picture
// (dialog 802) stands centred over the main window or the screen. Keep it on the stack around a long
// operation. The picture goes away for good as soon as anything asks the user something through the
// prompt, so that no message box ever stands beside it.
#include <memory>

class QDialog;

class CKwWaitWnd {
  public:
    CKwWaitWnd();
    ~CKwWaitWnd();
    CKwWaitWnd(const CKwWaitWnd&) = delete;
    CKwWaitWnd& operator=(const CKwWaitWnd&) = delete;

    void Hide();
    // The window (tests, and callers that need to find it).
    QDialog* Window() const { return window_.get(); }

  private:
    struct WaitCursor {
        WaitCursor();
        ~WaitCursor();
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;
    };

    class QuietPrompt;

    WaitCursor cursor_;
    std::unique_ptr<QDialog> window_;
    std::unique_ptr<QuietPrompt> prompt_;
};
