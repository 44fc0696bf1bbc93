#pragma once
// Where the template box docks after a log-on: the settings row Cs=1201, CsN=-1 holds "%d %d %d",
// its size for docking and the dock bar's identifier.
#include <optional>
#include <string_view>

#include "core/data_access.h"

struct TemplateBoxPlace {
    static constexpr int kLeftDockBar = 59420;
    static constexpr int kDockBarBits = 59423;

    int width = 250;
    int height = 150;
    int dockBarId = kLeftDockBar;
    bool operator==(const TemplateBoxPlace&) const = default;
};

// The stored value read as far as it goes (the rest keeps its default). A size outside the middle
// of the main frame's client area, from one sixth to five sixths of each side, becomes 250 by 150;
// of the dock bar only the bits of the dock bars' identifiers stay.
TemplateBoxPlace ParseTemplateBoxPlace(std::string_view value, int clientWidth, int clientHeight);

// The place stored in the settings database; none without its row.
std::optional<TemplateBoxPlace> ReadTemplateBoxPlace(CDaoDatabase* settings, int clientWidth,
                                                     int clientHeight);
