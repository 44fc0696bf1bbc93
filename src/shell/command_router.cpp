/*
 * Commands are looked up by id in each target's map, and the router asks the targets in route
 * order. Query settles whether a command is enabled, and Execute runs it only after that check.
 */
#include "shell/command_router.h"

#include "ui/guarded_command.h"

// Replaces the whole entry, including an updater set earlier, so OnUpdate for the same id must
// come after On.
void CommandMap::On(int id, Handler handler, Updater updater) {
    entries_[id] = Entry{std::move(handler), std::move(updater)};
}

void CommandMap::OnUpdate(int id, Updater updater) {
    entries_[id].updater = std::move(updater);
}

// An entry made by OnUpdate alone has an empty handler and counts as not found.
const CommandMap::Handler* CommandMap::FindHandler(int id) const {
    const auto it = entries_.find(id);
    return it != entries_.end() && it->second.handler ? &it->second.handler : nullptr;
}

const CommandMap::Updater* CommandMap::FindUpdater(int id) const {
    const auto it = entries_.find(id);
    return it != entries_.end() && it->second.updater ? &it->second.updater : nullptr;
}

// True means a handler was found, not that its work succeeded.
bool CommandTarget::OnCommand(int id) {
    const CommandMap::Handler* handler = commands_.FindHandler(id);
    if (!handler) return false;
    // Every command runs here, whether the route or a view's own menu or key sent it: a failed unit
    // of work has rolled back, so the user is told and the window stays as it was.
    ui::RunGuarded(ui::ListCommandName(id), *handler);
    return true;
}

bool CommandTarget::HasCommandHandler(int id) const {
    return commands_.FindHandler(id) != nullptr;
}

bool CommandTarget::OnUpdateCommand(CommandState& state) {
    const CommandMap::Updater* updater = commands_.FindUpdater(state.Id());
    if (!updater) return false;
    (*updater)(state);
    return true;
}

// The first target with an updater decides the state, even if another target holds the handler.
// Without an updater, the command is enabled exactly when some target has a handler.
CommandState CommandRouter::Query(int id) const {
    CommandState state(id);
    const std::vector<CommandTarget*> targets = route_();
    for (CommandTarget* target : targets) {
        if (target && target->OnUpdateCommand(state)) return state;
    }
    bool handled = false;
    for (CommandTarget* target : targets)
        handled = handled || (target && target->HasCommandHandler(id));
    state.Enable(handled);
    return state;
}

// An updater may enable a command that has no handler; the loop then finds no taker and the result
// is false.
bool CommandRouter::Execute(int id) const {
    if (!Query(id).IsEnabled()) return false;
    for (CommandTarget* target : route_()) {
        if (target && target->OnCommand(id)) return true;
    }
    return false;
}
