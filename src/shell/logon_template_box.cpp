/*
 * Turns a stored settings value into a docking place. The text is parsed against the client area's
 * present size, so a size that fitted a larger window falls back to the default.
 */
#include "shell/logon_template_box.h"

#include <cstdio>
#include <string>

#include "core/sys_cs_row.h"

namespace {

constexpr int kTemplateBoxGroup = 1201;
constexpr int kTemplateBoxItem = -1;

}  // namespace

TemplateBoxPlace ParseTemplateBoxPlace(std::string_view value, int clientWidth, int clientHeight) {
    TemplateBoxPlace place;
    const std::string text(value);
    std::sscanf(text.c_str(), "%d%d%d", &place.width, &place.height, &place.dockBarId);
    const TemplateBoxPlace defaults;
    // For a 1200 by 900 area, widths 200 to 999 and heights 150 to 749 pass; one side out of range
    // resets both. A zero-sized area always gives the default.
    const bool inside = place.width >= clientWidth / 6 && place.width < clientWidth * 5 / 6 &&
                        place.height >= clientHeight / 6 && place.height < clientHeight * 5 / 6;
    if (!inside) {
        place.width = defaults.width;
        place.height = defaults.height;
    }
    place.dockBarId &= TemplateBoxPlace::kDockBarBits;
    return place;
}

std::optional<TemplateBoxPlace> ReadTemplateBoxPlace(CDaoDatabase* settings, int clientWidth,
                                                     int clientHeight) {
    CSysCsRow row;
    if (!settings || CSysCsRow(settings).Read(kTemplateBoxGroup, kTemplateBoxItem, row) != 1)
        return std::nullopt;
    return ParseTemplateBoxPlace(row.CsVal, clientWidth, clientHeight);
}
