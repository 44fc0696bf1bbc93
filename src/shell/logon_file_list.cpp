/*
 * Narrows the general list control to picking one year file. The inherited context menu loses its
 * editing commands, and opening a row runs the callback given at construction, under the same
 * one-row rule that governs the open command.
 */
#include "shell/logon_file_list.h"

#include <QMenu>
#include <algorithm>
#include <iterator>

#include "res/command_ids.h"
#include "ui/list_commands.h"

namespace {

constexpr int kYearFileIcon = 608;
// A year file is chosen here, never changed: the list's editing commands go.
constexpr int kRemovedCommands[] = {res::kCmdNew,  res::kCmdModify, res::kCmdDelete,   res::kCmdCut,
                                    res::kCmdCopy, res::kCmdPaste,  res::kCmdSelectAll};

}  // namespace

CLogOnFileList::CLogOnFileList(std::function<void()> pressOk, QWidget* parent)
    : CKwListCtrl(parent), pressOk_(std::move(pressOk)) {}

void CLogOnFileList::AdjustContextMenu(QMenu& popup) {
    // actions() returns the list by value, so removing entries from the popup does not disturb the
    // loop.
    for (QAction* action : popup.actions()) {
        const int id = ui::MenuCommandId(*action);
        if (std::find(std::begin(kRemovedCommands), std::end(kRemovedCommands), id) ==
            std::end(kRemovedCommands))
            continue;
        popup.removeAction(action);
        // removeAction only detaches; an action with another parent is left to that owner.
        if (action->parent() == &popup) delete action;
    }
}

bool CLogOnFileList::IsCommandAllowed(int id) const {
    return id != res::kCmdOpen || GetSelectedCount() == 1;
}

void CLogOnFileList::GetIcons(std::vector<int>& ids) const {
    ids.push_back(kYearFileIcon);
}

void CLogOnFileList::OpenItem() {
    if (IsCommandAllowed(res::kCmdOpen) && pressOk_) pressOk_();
}
