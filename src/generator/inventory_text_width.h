#pragma once
// The width of the inventory file's catalogue texts (names, notes, attributes): 50 bytes of the
// 8-bit text, a Chinese character counting two. The inventory program reads no wider value.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int kInventoryTextWidth = 50;

// The refusal of the first text wider than its column, as "名称超过50个字节，不能存盘！"; empty when
// every text fits. Each pair is (caption, value).
std::string InventoryWidthRefusal(const std::vector<std::pair<std::string_view, std::string_view>>& texts);

// Shows the refusal, if any; true when every text fits.
bool InventoryTextsFit(const std::vector<std::pair<std::string_view, std::string_view>>& texts);
