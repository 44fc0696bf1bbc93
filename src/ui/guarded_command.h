#pragma once
// Where a user's command runs from a window (a dialog's button, a menu item, a key), errors end:
// no exception may leave a Qt slot, or the event loop gives up and the program dies. An engine
// error has rolled its unit of work back and is told as a failed event handler tells it (a query that
// another program's lock kept from reading is told as such, the file named where the failure is the
// file's); a store's refusal is told as it stands; any other error
// names the action that failed. The window stays as it was, a dialog open with what the user typed.
#include <functional>
#include <string>
#include <string_view>

namespace ui {

// Runs the command; false (after telling the user) when it ended in an error.
bool RunGuarded(std::string_view action, const std::function<void()>& command) noexcept;

// The action's name in a caption: "&S.确认" and "删除(&R)\tDelete" give "确认" and "删除".
std::string CommandCaption(std::string_view caption);

// The name of a list or tree command (新增, 删除, 粘贴, ...) from the lists' menu table; empty for
// another id.
std::string ListCommandName(int id);

}  // namespace ui
