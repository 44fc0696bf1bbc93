#pragma once
// Command routing: a command id travels from the active view to its document, the view's child frame,
// the main frame and last the application; the first target with a handler runs it. The same route
// decides whether a menu item or button is enabled: the first target with an update handler sets the
// state; without one, the command is enabled exactly when some target on the route handles it.
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// The state an update handler gives a command's menu items and buttons.
class CommandState {
  public:
    explicit CommandState(int id) : id_(id) {}

    int Id() const { return id_; }
    void Enable(bool on = true) { enabled_ = on; }
    void SetCheck(bool on = true) { checked_ = on; }
    bool IsEnabled() const { return enabled_; }
    bool IsChecked() const { return checked_; }

  private:
    int id_;
    bool enabled_ = true;
    bool checked_ = false;
};

// The handlers of one target, by command id.
class CommandMap {
  public:
    using Handler = std::function<void()>;
    using Updater = std::function<void(CommandState&)>;

    // A handler and, when given, an update handler; replaces what the id had (a derived class that
    // registers after its base takes precedence).
    void On(int id, Handler handler, Updater updater = {});
    // An update handler alone, for a command some other target runs.
    void OnUpdate(int id, Updater updater);

    const Handler* FindHandler(int id) const;
    const Updater* FindUpdater(int id) const;

  private:
    struct Entry {
        Handler handler;
        Updater updater;
    };
    std::unordered_map<int, Entry> entries_;
};

class CommandTarget {
  public:
    virtual ~CommandTarget() = default;

    // Runs the command when this target has a handler for it. A database error the handler lets
    // through is shown to the user (its unit of work has rolled back) and goes no further.
    virtual bool OnCommand(int id);
    virtual bool HasCommandHandler(int id) const;
    // Lets this target's update handler set the state; false when it has none for the command.
    virtual bool OnUpdateCommand(CommandState& state);

  protected:
    CommandMap& Commands() { return commands_; }

  private:
    CommandMap commands_;
};

// An MDI child window joins the route through this: its active view and that view's document come
// before the child frame itself.
class CRoutedChild : public CommandTarget {
  public:
    virtual CommandTarget* RoutedView() const { return nullptr; }
    virtual CommandTarget* RoutedDocument() const { return nullptr; }
};

class CommandRouter {
  public:
    // The targets in the order they are asked, built anew for every command (null entries are skipped).
    using Route = std::function<std::vector<CommandTarget*>()>;

    explicit CommandRouter(Route route) : route_(std::move(route)) {}

    CommandState Query(int id) const;
    // Runs the command at the first target that handles it, unless the route disables it. False when
    // nothing ran.
    bool Execute(int id) const;

  private:
    Route route_;
};
