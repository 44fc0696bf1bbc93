#pragma once
// The search texts the find dialog of the lists remembers, per window: string values "1" to "50" of
// the per-user key "Software\ViVezav\KwListCtrl\" + the window's caption.
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Registry;
}

namespace ui {

inline constexpr int kFindHistorySize = 50;

// The key of a window's texts; a window without caption uses "Quibra列表框".
std::string FindHistoryKey(std::string_view caption);
// The texts in the order they were remembered.
std::vector<std::string> LoadFindHistory(const platform::Registry& registry, std::string_view key);
// Appends the text; once 50 texts are kept a further one is not remembered.
void RememberFindText(platform::Registry& registry, std::string_view key, std::string_view text);

}  // namespace ui
