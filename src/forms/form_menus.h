#pragma once
// The menus of the form framework as tables of command ids: menu 307 (file, edit and window commands
// of every form document), menu 308 (the operation log's template) and the form frame's tool bar.
#include <span>

#include "shell/menu_table.h"

// Menu 307: 文件, 编辑, 窗口.
std::span<const MenuItem> FormDocumentMenu();
// Menu 308: one placeholder item.
std::span<const MenuItem> OperationLogMenu();
// The menu bar of a template's resource id; empty for an id without a menu of the framework.
std::span<const MenuItem> FormMenuOf(int resourceId);
// The keys of a form frame beyond the main frame's; the view keeps its own editing keys.
std::span<const Accelerator> FormAccelerators();
// The tool bar of a form frame.
std::span<const ToolButton> FormToolBar();
