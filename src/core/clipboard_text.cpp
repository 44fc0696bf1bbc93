/*
 * Passes text to and from the platform clipboard, emptying the caller's string first so a failed
 * read leaves nothing stale.
 */
#include "core/clipboard_text.h"

#include "platform/clipboard.h"

bool CopyTextToClipboard(std::string_view text, unsigned format) {
    return platform::setClipboardData(format, text);
}

bool GetClipboardText(std::string& text, unsigned format) {
    text.clear();
    auto data = platform::clipboardData(format);
    if (!data) return false;
    text = std::move(*data);
    return true;
}
