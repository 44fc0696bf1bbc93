#pragma once
// A view's own items in its context menu, put in front of the framework's "剪切": each runs its
// command queued, because a command may lay the view out anew and with it the open menu.
#include <functional>
#include <span>

class QMenu;
class QObject;

struct ContextCommand {
    int id = 0;  // 0: a separator
    const char* text = nullptr;
};

void InsertContextCommands(QMenu& popup, std::span<const ContextCommand> items, QObject* receiver,
                           const std::function<void(int)>& run);
