#include "generator/inventory_text_width.h"

#include "platform/gbk.h"
#include "platform/prompt.h"

std::string InventoryWidthRefusal(const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
    for (const auto& [caption, value] : texts)
        if (platform::gbkLength(value) > kInventoryTextWidth)
            return std::string(caption) + "超过" + std::to_string(kInventoryTextWidth) + "个字节，不能存盘！";
    return {};
}

bool InventoryTextsFit(const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
    const std::string refusal = InventoryWidthRefusal(texts);
    if (!refusal.empty()) platform::prompt().message(refusal);
    return refusal.empty();
}
