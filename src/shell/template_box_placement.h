#pragma once
// The stored state of the template box in the settings database: its placement (Cs=1201, CsN=-1,
// "width height dock-bar id") and the tab selected at the last exit (Cs=1201, CsN=-2).
#include <optional>
#include <string>
#include <string_view>

#include "res/bar_ids.h"

inline constexpr int kTemplateBoxGroup = 1201;
inline constexpr int kTemplateBoxPlacementItem = -1;
inline constexpr int kTemplateBoxTabItem = -2;
inline constexpr char kTemplateBoxTabName[] = "初始模块标签索引";

struct BarPlacement {
    int width = 250;
    int height = 150;
    int dockBarId = res::kDockBarLeft;
    bool operator==(const BarPlacement&) const = default;
};

// "%d %d %d": the bar's width for docking at a side, its height for docking at the top or bottom and
// its dock-bar id; a floating bar gives its floating size and 59424.
std::string FormatBarPlacement(const BarPlacement& placement);

// The stored text as the frame applies it in a client area of the given size: up to three numbers
// over the defaults 250, 150 and the left side; a size outside the middle of the client area (from a
// sixth to five sixths of each side, the far edges excluded) becomes 250 x 150; of the dock-bar id only
// the bits of the side ids are kept, so the floating 59424 becomes 59392, which names no side.
BarPlacement ReadBarPlacement(std::string_view text, int clientWidth, int clientHeight);

// The tab to select after tab 0 at start-up: the stored index when it is a tab, else 0 (also without
// a stored row).
int StartTabIndex(const std::optional<std::string>& stored, int tabCount);

// The tab index stored at exit: the selection, 0 when there is none or it is no tab.
int StoredTabIndex(int selection, int tabCount);
