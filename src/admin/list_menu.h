#pragma once
// Small edits of the lists' context menu 300 shared by the administration dialogs.
#include <initializer_list>
#include <string_view>

class QMenu;

namespace admin {

// Removes the items of these commands.
void RemoveMenuCommands(QMenu& popup, std::initializer_list<int> ids);
// Puts an item of the command, with a separator after it, where the cut item stands.
void InsertBeforeCut(QMenu& popup, int id, std::string_view text);
// Renames the item of a command.
void RenameMenuCommand(QMenu& popup, int id, std::string_view text);

}  // namespace admin
