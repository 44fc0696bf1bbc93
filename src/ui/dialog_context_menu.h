#pragma once
// Context menu 301 "对话框右键菜单" of every dialog.
class QMenu;

namespace ui {

// Appends the items of menu 301; each action carries its command id as data.
void FillDialogContextMenu(QMenu& popup);

}  // namespace ui
