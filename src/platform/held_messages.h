#pragma once
// A command's boxes that only tell, held back while its unit of work is open.
namespace platform {

// Holds the boxes that only tell (an OK button alone) while it lives, for a command that meets its
// refusals inside a unit of work: shown there, a box would keep the year file's write lock while the
// user reads it, and every other program's write would fail meanwhile. The command shows them once its
// unit has ended (show(), or at the latest when the scope ends). Questions pass at once: what a unit
// writes may depend on them. Scopes nest; the outermost one shows what the inner ones held.
class HeldMessages {
  public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;
    // Shows what is held so far, in order (nothing while an outer scope holds on).
    void show();

  private:
    bool outermost_;
};

}  // namespace platform
