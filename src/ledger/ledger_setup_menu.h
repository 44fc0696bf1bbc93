#pragma once
// Menu 309: the ledger's set-up menu "设置(&S)", which the main frame shows as its second menu while
// the ledger's tab is selected and no document window is active.
#include <span>

#include "shell/menu_table.h"

// The menu bar of the resource; its one pop-up is the set-up menu.
std::span<const MenuItem> LedgerMenu();
