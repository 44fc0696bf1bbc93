#pragma once
// Menu 316: the set-up menu "设置(&S)" of the ledger with project and unit accounting.
#include <span>

#include "shell/menu_table.h"

std::span<const MenuItem> ProjectLedgerMenu();
