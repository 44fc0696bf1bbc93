/*
 * Packs item texts into one marked string for the clipboard and unpacks it again. Encoding and
 * decoding work on strings alone; the write and read functions wrap them with the transfer to and
 * from the clipboard.
 */
#include "ui/list_clipboard.h"

#include "core/clipboard_text.h"
#include "platform/clipboard.h"
#include "platform/gbk.h"

namespace ui {
namespace {

constexpr std::string_view kCopyMark = "复制";
constexpr std::string_view kCutMark = "剪切";
// The source name is at least two bytes of the 8-bit text.
constexpr int kShortestSourceName = 2;

}  // namespace

// Copying A and B from db gives "复制db\nA\nB\n". The line feed is the only divider, so neither the
// name nor an item text may contain one.
std::string EncodeClipboardItems(bool cut, std::string_view databaseName,
                                 const std::vector<std::string>& items) {
    std::string text(cut ? kCutMark : kCopyMark);
    text += databaseName;
    text += '\n';
    for (const std::string& item : items) {
        text += item;
        text += '\n';
    }
    return text;
}

std::optional<ClipboardItems> DecodeClipboardItems(std::string_view text) {
    ClipboardItems out;
    if (text.starts_with(kCopyMark)) {
        text.remove_prefix(kCopyMark.size());
    } else if (text.starts_with(kCutMark)) {
        out.cut = true;
        text.remove_prefix(kCutMark.size());
    } else {
        return std::nullopt;
    }
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    out.sourceName = std::string(text.substr(0, end));
    // Counted in GBK, where a Chinese character takes two bytes: one such character is enough, one
    // ASCII letter is not.
    if (platform::gbkLength(out.sourceName) < kShortestSourceName) return std::nullopt;
    text.remove_prefix(end + 1);
    // The view shrinks past each line feed found, so "A\nB\nC" yields A and B.
    for (auto next = text.find('\n'); next != std::string_view::npos; next = text.find('\n')) {
        out.items.emplace_back(text.substr(0, next));
        text.remove_prefix(next + 1);
    }
    return out;
}

void WriteClipboardItems(unsigned format, bool cut, std::string_view databaseName,
                         const std::vector<std::string>& items) {
    if (items.empty()) return;
    CopyTextToClipboard(EncodeClipboardItems(cut, databaseName, items), format);
}

std::optional<ClipboardItems> ReadClipboardItems(unsigned format) {
    std::string text;
    if (!GetClipboardText(text, format)) return std::nullopt;
    auto items = DecodeClipboardItems(text);
    // Only a text that decoded as a cut empties the clipboard; text of another layout stays there.
    if (items && items->cut) platform::clearClipboard();
    return items;
}

}  // namespace ui
