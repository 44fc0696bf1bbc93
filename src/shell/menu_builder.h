#pragma once
// Menus built from the tables of menu_table.h. Every command item carries its command id, which is
// how a triggered item finds its way into the command route.
#include <span>

#include "shell/menu_table.h"

class QAction;
class QMenu;
class QMenuBar;

void AppendMenuItems(QMenu& menu, std::span<const MenuItem> items);
void FillMenuBar(QMenuBar& bar, std::span<const MenuItem> menus);
// Gives the action the command id; an action made by a module's own menu does the same.
void SetCommandId(QAction& action, int id);
// The command id of an item, -1 for a separator, a pop-up or an item that carries none.
int CommandIdOf(const QAction* action);
