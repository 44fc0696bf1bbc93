/*
 * Finds context menu items by the command id kept in each action's data and inserts or renames
 * them.
 */
#include "admin/list_menu.h"

#include <QAction>
#include <QMenu>

#include "res/command_ids.h"

namespace admin {

namespace {

QAction* ActionOf(QMenu& popup, int id) {
    for (QAction* action : popup.actions())
        if (!action->isSeparator() && action->data().toInt() == id) return action;
    return nullptr;
}

}  // namespace

// Without a cut item the position is null, and Qt then appends both the item and its separator at
// the end. The popup owns the new action.
void InsertBeforeCut(QMenu& popup, int id, std::string_view text) {
    QAction* cut = ActionOf(popup, res::kCmdCut);
    auto* item = new QAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), &popup);
    item->setData(id);
    popup.insertAction(cut, item);
    popup.insertSeparator(cut);
}

void RenameMenuCommand(QMenu& popup, int id, std::string_view text) {
    if (QAction* action = ActionOf(popup, id))
        action->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace admin
