/*
 * Measures catalogue texts in GBK bytes and stops at the first one too wide; one function gives
 * the refusal as text, the other also shows it to the user and answers yes or no.
 */
#include "generator/inventory_text_width.h"

#include "core/store_refusal.h"
#include "platform/gbk.h"
#include "platform/prompt.h"

std::string InventoryWidthRefusal(const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
    for (const auto& [caption, value] : texts)
        if (platform::gbkLength(value) > kInventoryTextWidth)
            return TooLongText(caption, kInventoryTextWidth);
    return {};
}

bool InventoryTextsFit(const std::vector<std::pair<std::string_view, std::string_view>>& texts) {
    const std::string refusal = InventoryWidthRefusal(texts);
    if (!refusal.empty()) platform::prompt().message(refusal);
    return refusal.empty();
}
