/*
 * Drives the context menus and shortcut keys of lists and trees from constant tables. One table
 * per kind of control gives the menu order and the condition of each command, another maps keys to
 * commands. The command id ties them together: a key lookup yields an id, menu actions carry the
 * same id as data, and the id finds the condition. No state is kept here; callers pass in a
 * ListCommandState and ask the owner's own rule separately.
 */
#include "ui/list_commands.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "res/command_ids.h"
#include "ui/guarded_command.h"

namespace ui {
namespace {

using enum BaseCondition;

// Row order is menu order, and RemoveMenuItems cuts by position, so moving a row or a separator
// shifts what its callers remove. The text after the tab is only shown in the menu; the keys
// themselves work through kListKeys.
constexpr CommandEntry kListCommands[] = {
    {res::kCmdNew, "新增(&N)...\tCtrl+N", None, false},
    {res::kCmdOpen, "打开(&O)...\tCtrl+O", ItemSelected, false},
    {res::kCmdModify, "修改(&S)...\tCtrl+M", ItemSelected, false},
    {res::kCmdDelete, "删除(&R)\tDelete", ItemSelected, true},
    {res::kCmdCut, "剪切(&T)\tCtrl+X", ItemSelected, false},
    {res::kCmdCopy, "复制(&C)\tCtrl+C", ItemSelected, false},
    {res::kCmdPaste, "粘贴(&P)\tCtrl+V", ClipboardFormat, false},
    {res::kCmdSelectAll, "全选(&A)\tCtrl+A", ItemsMultiSelect, false},
    {res::kCmdInvertSelection, "反向选择(&F)\tCtrl+R", ItemsMultiSelect, false},
    {res::kCmdFind, "查找(&F)\tCtrl+F", HasItems, false},
    {res::kCmdFindNext, "查找下一个(&E)\tF3", FindText, true},
    {res::kCmdHelp, "帮助(&H)\tF1", None, false},
    {res::kCmdCalculator, "计算器(&B)\tF12", None, true},
    {res::kCmdPrint, "打印 ...\tCtrl+P", Printable, false},
    {res::kCmdPageSetup, "打印页面设置 ...", Printable, false},
    {res::kCmdPrintSetup, "打印机设置 ...", None, true},
    {res::kCmdViewLargeIcons, "大图标(&G)", None, false},
    {res::kCmdViewSmallIcons, "小图标(&M)", None, false},
    {res::kCmdViewList, "列表(&L)", None, false},
    {res::kCmdViewDetails, "详细资料(&D)", None, false},
    {res::kCmdBack, nullptr, None, false},
    {res::kCmdForward, nullptr, OneSelected, false},
};

// Find, print, view and level commands have no row here, so TreeBaseCondition answers false for
// their ids.
constexpr CommandEntry kTreeCommands[] = {
    {res::kCmdNew, "新增(&N)...\tCtrl+N", None, false},
    {res::kCmdOpen, "打开(&O)...\tCtrl+O", ItemSelected, false},
    {res::kCmdModify, "修改(&S)...\tCtrl+M", ItemSelected, false},
    {res::kCmdDelete, "删除(&R)\tDelete", ItemSelected, true},
    {res::kCmdCut, "剪切(&T)\tCtrl+X", ItemSelected, false},
    {res::kCmdCopy, "复制(&C)\tCtrl+C", ItemSelected, false},
    {res::kCmdPaste, "粘贴(&P)\tCtrl+V", ClipboardFormat, true},
    {res::kCmdHelp, "帮助(&H)\tF1", None, false},
    {res::kCmdCalculator, "计算器(&B)\tF12", None, false},
};

// The pointer leads into a constant table, so it stays valid for the whole run; nullptr means the
// id has no row.
const CommandEntry* findCommand(std::span<const CommandEntry> commands, int id) {
    const auto it = std::ranges::find(commands, id, &CommandEntry::id);
    return it == commands.end() ? nullptr : &*it;
}

bool baseCondition(std::span<const CommandEntry> commands, int id, const ListCommandState& state) {
    const CommandEntry* entry = findCommand(commands, id);
    return entry != nullptr && BaseConditionHolds(entry->condition, state);
}

// Which modifiers a key entry needs; the first entry that matches a key wins.
enum class Mods { Any, Shift, Ctrl, NoCtrl };

struct KeyEntry {
    int key;
    Mods mods;
    KeyCommand command;
};

// Order decides where a key has several rows. Shift+Delete meets the Shift row first and cuts,
// while plain Delete falls through to the Any row and deletes; with the Any row first, cut could
// not be reached. Home without Shift or Ctrl matches nothing.
constexpr KeyEntry kListKeys[] = {
    {Qt::Key_F12, Mods::Any, {res::kCmdCalculator, true}},
    {Qt::Key_Left, Mods::NoCtrl, {res::kCmdBack}},
    {Qt::Key_Right, Mods::NoCtrl, {res::kCmdForward}},
    {Qt::Key_Delete, Mods::Shift, {res::kCmdCut}},
    {Qt::Key_Delete, Mods::Any, {res::kCmdDelete}},
    {Qt::Key_Home, Mods::Shift, {res::kCmdPaste}},
    {Qt::Key_Home, Mods::Ctrl, {res::kCmdCopy}},
    {Qt::Key_F3, Mods::Any, {res::kCmdFindNext}},
    {Qt::Key_A, Mods::Ctrl, {res::kCmdSelectAll}},
    {Qt::Key_R, Mods::Ctrl, {res::kCmdInvertSelection}},
    {Qt::Key_C, Mods::Ctrl, {res::kCmdCopy}},
    {Qt::Key_V, Mods::Ctrl, {res::kCmdPaste}},
    {Qt::Key_X, Mods::Ctrl, {res::kCmdCut}},
    {Qt::Key_O, Mods::Ctrl, {res::kCmdOpen}},
    {Qt::Key_N, Mods::Ctrl, {res::kCmdNew}},
    {Qt::Key_M, Mods::Ctrl, {res::kCmdModify}},
    {Qt::Key_F, Mods::Ctrl, {res::kCmdFind}},
    {Qt::Key_P, Mods::Ctrl, {res::kCmdPrint}},
};

// Left and Right have no rows, so TreeKeyCommand returns nothing for them. Shift+Delete must stay
// ahead of plain Delete here too.
constexpr KeyEntry kTreeKeys[] = {
    {Qt::Key_F12, Mods::Any, {res::kCmdCalculator, true}},
    {Qt::Key_Delete, Mods::Shift, {res::kCmdCut}},
    {Qt::Key_Delete, Mods::Any, {res::kCmdDelete}},
    {Qt::Key_Home, Mods::Shift, {res::kCmdPaste}},
    {Qt::Key_Home, Mods::Ctrl, {res::kCmdCopy}},
    {Qt::Key_X, Mods::Ctrl, {res::kCmdCut}},
    {Qt::Key_C, Mods::Ctrl, {res::kCmdCopy}},
    {Qt::Key_V, Mods::Ctrl, {res::kCmdPaste}},
    {Qt::Key_O, Mods::Ctrl, {res::kCmdOpen}},
    {Qt::Key_N, Mods::Ctrl, {res::kCmdNew}},
    {Qt::Key_M, Mods::Ctrl, {res::kCmdModify}},
};

// Only the modifier named by the entry is tested and others are ignored: Ctrl+Shift+C still
// matches a Ctrl entry, and Ctrl+Delete matches an Any entry.
bool modsMatch(Mods mods, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    switch (mods) {
        case Mods::Any:
            return true;
        case Mods::Shift:
            return shift;
        case Mods::Ctrl:
            return ctrl;
        case Mods::NoCtrl:
            return !ctrl;
    }
    return false;
}

std::optional<KeyCommand> keyCommand(std::span<const KeyEntry> keys, int key,
                                     Qt::KeyboardModifiers modifiers) {
    for (const KeyEntry& entry : keys) {
        if (entry.key == key && modsMatch(entry.mods, modifiers)) return entry.command;
    }
    return std::nullopt;
}

}  // namespace

std::span<const CommandEntry> ListCommands() {
    return kListCommands;
}

std::span<const CommandEntry> TreeCommands() {
    return kTreeCommands;
}

// Counts are compared as given: with five items and single selection, ItemsMultiSelect fails and
// HasItems holds; with a find text but no items, FindText fails.
bool BaseConditionHolds(BaseCondition condition, const ListCommandState& state) {
    switch (condition) {
        case None:
            return true;
        case ItemSelected:
            return state.selectedCount > 0;
        case OneSelected:
            return state.selectedCount == 1;
        case ClipboardFormat:
            return state.clipboardHasFormat;
        case ItemsMultiSelect:
            return state.itemCount > 0 && !state.singleSelection;
        case HasItems:
            return state.itemCount > 0;
        case FindText:
            return state.hasFindText && state.itemCount > 0;
        case Printable:
            return state.printable;
    }
    return false;
}

bool ListBaseCondition(int id, const ListCommandState& state) {
    return baseCondition(kListCommands, id, state);
}

bool TreeBaseCondition(int id, const ListCommandState& state) {
    return baseCondition(kTreeCommands, id, state);
}

// Narrower than the base condition for open and modify: with three records selected the base
// condition passes both, this rule refuses them, and delete and copy go through.
bool RecordCommandAllowed(int id, int selectedCount) {
    switch (id) {
        case res::kCmdOpen:
        case res::kCmdModify:
            return selectedCount == 1;
        case res::kCmdDelete:
        case res::kCmdCopy:
            return selectedCount > 0;
        case res::kCmdCut:
            return false;
        default:
            return true;
    }
}

// Appends to what the popup already holds, so a caller that refills a menu clears it first. The
// popup owns the actions added here, which the two removal functions check before deleting.
void FillCommandMenu(QMenu& popup, const char* title, std::span<const CommandEntry> commands) {
    popup.setTitle(QString::fromUtf8(title));
    for (const CommandEntry& entry : commands) {
        // The row's separator is skipped together with its item.
        if (entry.menuText == nullptr) continue;
        popup.addAction(QString::fromUtf8(entry.menuText))->setData(entry.id);
        if (entry.separatorAfter) popup.addSeparator();
    }
}

void FillListContextMenu(QMenu& popup) {
    FillCommandMenu(popup, "列表框右键菜单", kListCommands);
}

void FillTreeContextMenu(QMenu& popup) {
    FillCommandMenu(popup, "树视右键菜单", kTreeCommands);
}

// Separators stay, even when the items around them go. The loop walks the list that actions()
// returned by value, so removing from the popup does not disturb it.
void RemoveMenuCommands(QMenu& popup, const std::vector<int>& ids) {
    for (QAction* action : popup.actions()) {
        if (action->isSeparator() || std::ranges::find(ids, action->data().toInt()) == ids.end()) continue;
        popup.removeAction(action);
        // removeAction only detaches the action. One owned by the popup is deleted here, one with
        // another parent is left to that parent.
        if (action->parent() == &popup) delete action;
    }
}

// Positions refer to the menu as it was on entry: the list is taken once, so removing item 11 does
// not shift item 12. A count past the end stops at the last item; first must not be negative.
void RemoveMenuItems(QMenu& popup, int first, int count) {
    const QList<QAction*> actions = popup.actions();
    for (int i = first; i < first + count && i < actions.size(); ++i) {
        popup.removeAction(actions[i]);
        if (actions[i]->parent() == &popup) delete actions[i];
    }
}

// An action without data also gives 0, so callers can take 0 as "no command".
int MenuCommandId(const QAction& action) {
    return action.isSeparator() ? 0 : action.data().toInt();
}

std::optional<KeyCommand> ListKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
    return keyCommand(kListKeys, key, modifiers);
}

std::optional<KeyCommand> TreeKeyCommand(int key, Qt::KeyboardModifiers modifiers) {
    return keyCommand(kTreeKeys, key, modifiers);
}

// Empty for an unknown id and for the level moves, which have no menu text to take a name from.
std::string ListCommandName(int id) {
    const CommandEntry* entry = findCommand(kListCommands, id);
    return entry && entry->menuText ? CommandCaption(entry->menuText) : std::string();
}

}  // namespace ui
