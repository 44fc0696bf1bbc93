#include "ui/list_find_history.h"

#include <algorithm>
#include <cstdlib>

#include "platform/registry.h"

namespace ui {
namespace {

constexpr std::string_view kKeyBase = "Software\\ViVezav\\KwListCtrl\\";
constexpr std::string_view kNoCaption = "Quibra列表框";

// The registry stand-in lists value names alphabetically ("1", "10", "2", ...); the texts are
// written under their position, so ordering the names by number gives the order they were kept.
long positionOf(const std::string& name) {
    char* end = nullptr;
    const long n = std::strtol(name.c_str(), &end, 10);
    return end != name.c_str() && *end == '\0' ? n : kFindHistorySize + 1;
}

}  // namespace

std::string FindHistoryKey(std::string_view caption) {
    return std::string(kKeyBase) + std::string(caption.empty() ? kNoCaption : caption);
}

std::vector<std::string> LoadFindHistory(const platform::Registry& registry, std::string_view key) {
    std::vector<std::string> names = registry.valueNames(key);
    std::ranges::stable_sort(names, {}, positionOf);
    std::vector<std::string> texts;
    for (const std::string& name : names) {
        if (auto text = registry.readString(key, name)) texts.push_back(std::move(*text));
    }
    return texts;
}

void RememberFindText(platform::Registry& registry, std::string_view key, std::string_view text) {
    std::vector<std::string> texts = LoadFindHistory(registry, key);
    texts.emplace_back(text);
    const std::size_t kept = std::min<std::size_t>(texts.size(), kFindHistorySize);
    for (std::size_t i = 0; i < kept; ++i) {
        // Each write reaches the file at once: rewrite only what changes (usually the new text).
        const std::string name = std::to_string(i + 1);
        if (registry.readString(key, name) != texts[i]) registry.writeString(key, name, texts[i]);
    }
}

}  // namespace ui
