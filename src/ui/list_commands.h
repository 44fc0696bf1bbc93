#pragma once
// The commands of lists, list views and trees: what their context menus hold, which keys send them,
// and the condition each needs before the owner's IsCommandAllowed is asked.
#include <Qt>
#include <optional>
#include <span>
#include <vector>

class QAction;
class QMenu;

namespace ui {

// What the base conditions look at.
struct ListCommandState {
    int itemCount = 0;
    int selectedCount = 0;
    bool singleSelection = false;
    bool clipboardHasFormat = false;  // the list's own clipboard format
    bool hasFindText = false;
    bool printable = false;
};

enum class BaseCondition {
    None,
    ItemSelected,      // at least one item selected
    OneSelected,       // exactly one item selected
    ClipboardFormat,   // the list's clipboard format is on the clipboard
    ItemsMultiSelect,  // at least one item, and the list is not single-selection
    HasItems,
    FindText,  // a find text and at least one item
    Printable,
};

struct CommandEntry {
    int id;
    const char* menuText;  // nullptr: no menu item
    BaseCondition condition;
    bool separatorAfter;
};

// Menu 300 "列表框右键菜单" in order, then the level moves, which have keys but no menu item.
std::span<const CommandEntry> ListCommands();
// Menu 302 "树视右键菜单" in order.
std::span<const CommandEntry> TreeCommands();

bool BaseConditionHolds(BaseCondition condition, const ListCommandState& state);
// The base condition of a list command (false for a command the list does not know).
bool ListBaseCondition(int id, const ListCommandState& state);
// The base condition of a tree command.
bool TreeBaseCondition(int id, const ListCommandState& state);

// The owner's rule of a list of records: open and modify take one selected item, delete and copy any
// number, nothing is cut; every other command is the owner's to refuse.
bool RecordCommandAllowed(int id, int selectedCount);

// Fills a popup with the menu items of the commands; each action carries its command id as data.
void FillCommandMenu(QMenu& popup, const char* title, std::span<const CommandEntry> commands);
void FillListContextMenu(QMenu& popup);
void FillTreeContextMenu(QMenu& popup);
// Removes `count` items (separators included) from position `first` on.
void RemoveMenuItems(QMenu& popup, int first, int count);
// Removes the items of these commands.
void RemoveMenuCommands(QMenu& popup, const std::vector<int>& ids);
// The command id an action of these menus carries; 0 for a separator.
int MenuCommandId(const QAction& action);

// The command a key sends in a list or a tree, nothing for other keys.
struct KeyCommand {
    int command = 0;
    bool unconditional = false;  // sent without asking whether it is enabled (F12)
};
std::optional<KeyCommand> ListKeyCommand(int key, Qt::KeyboardModifiers modifiers);
std::optional<KeyCommand> TreeKeyCommand(int key, Qt::KeyboardModifiers modifiers);

}  // namespace ui
