#pragma once
// The main frame's menus, accelerators and tool bar as tables of command ids. Widgets are built from
// these tables (menu_builder.h); adding a command means adding a row.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

struct MenuItem {
    int id = 0;             // 0 with an empty text and no pop-up: a separator
    std::string_view text;  // as the menu shows it, "\t" followed by the key where one is shown
    std::span<const MenuItem> popup = {};  // the items of a pop-up; empty for a command
};

// One table of the items of several, in their order: menus that share groups of items.
template <std::size_t... N>
constexpr std::array<MenuItem, (N + ...)> JoinMenuItems(const MenuItem (&... parts)[N]) {
    std::array<MenuItem, (N + ...)> items{};
    auto at = items.begin();
    ((at = std::ranges::copy(parts, at).out), ...);
    return items;
}

struct Accelerator {
    std::string_view keys;  // in the portable form of the key sequence, e.g. "Alt+1"
    int id;
};

struct ToolButton {
    int id;                // 0: a separator
    std::string_view tip;  // the button's tool tip
};

// Menu 128: 文件, 系统, 查看, 帮助.
std::span<const MenuItem> MainMenu();
// The one pop-up of menu 303, the frame's context menu.
std::span<const MenuItem> FrameContextMenu();
// Accelerator table 128.
std::span<const Accelerator> MainAccelerators();
// Tool bar 128.
std::span<const ToolButton> MainToolBar();
// The status-bar prompt of a command, "" when it has none.
std::string_view CommandPrompt(int id);
// The short tip of a command's prompt (the part after "\n"), "" when it has none.
std::string_view CommandTip(int id);
