#pragma once
// How lists, list views and trees carry items on the clipboard: the mark "复制" (copy) or "剪切"
// (cut), the database name of the list and a line feed, then each item text followed by a line feed,
// under the private clipboard format of the kind of list. Reading the text back after a cut empties
// the clipboard, so cut items are pasted once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct ClipboardItems {
    bool cut = false;
    std::string sourceName;  // the database name of the list the items came from
    std::vector<std::string> items;
};

// The clipboard text of the items.
std::string EncodeClipboardItems(bool cut, std::string_view databaseName,
                                 const std::vector<std::string>& items);
// Nothing for a text of another layout: no mark, or a source name shorter than two GBK bytes. A last
// piece without a line feed is dropped.
std::optional<ClipboardItems> DecodeClipboardItems(std::string_view text);

// Puts the items on the clipboard under the format; nothing happens without items.
void WriteClipboardItems(unsigned format, bool cut, std::string_view databaseName,
                         const std::vector<std::string>& items);
// The items on the clipboard under the format, nothing when there are none of that layout. After
// a cut the clipboard is emptied.
std::optional<ClipboardItems> ReadClipboardItems(unsigned format);

}  // namespace ui
