#pragma once
// Small edits of the lists' context menu 300 shared by the administration dialogs.
#include <string_view>

class QMenu;

namespace admin {

// Puts an item of the command, with a separator after it, where the cut item stands.
void InsertBeforeCut(QMenu& popup, int id, std::string_view text);
// Renames the item of a command.
void RenameMenuCommand(QMenu& popup, int id, std::string_view text);

}  // namespace admin
