#pragma once
// A command's boxes that only tell, held back while its unit of work is open.
namespace platform {

// Holds the boxes that only tell (an OK button alone) while it lives, for a command that meets its
// refusals inside a unit of work: shown there, a box would keep the year file's write lock while the
// user reads it, and every other program's write would fail meanwhile. The command shows them once its
// unit has ended (show(), or at the latest when the scope ends). Questions are not held: the command asks
// them before its unit begins. Scopes nest; the outermost one shows what the inner ones held.
class HeldMessages {
  public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    // Shows what is held so far, in order (nothing while an outer scope holds on, nor while a unit of
    // work is still open).
    void show();

  private:
    bool outermost_;
};

// What a box (a message, a question, a file chooser or a dialog) met while a unit of work of the
// program is open does when no HeldMessages scope holds it. A box there is a fault of the command:
// Fail ends the process with the box's text, so the tests find every such box they reach (Debug builds
// start so, the tests switch it on); Hold, the running program's way, keeps a box that only tells until
// the unit has ended, and lets the others through (they cannot wait: the unit needs their answer).
enum class BoxInsideUnit { Hold, Fail };
void SetBoxInsideUnit(BoxInsideUnit mode);
BoxInsideUnit BoxInsideUnitMode();

// Checks a box about to be shown with `text` (a dialog's title); ends the process in Fail mode when a
// unit of work is open. Answers whether a unit of work is open.
bool CheckBoxOutsideUnit(const char* kind, const char* text);

// Called as the last unit of work of the thread ends: shows the boxes Hold kept for it.
void ShowBoxesHeldForUnits();

}  // namespace platform
