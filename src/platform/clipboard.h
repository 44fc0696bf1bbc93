#pragma once
// The system clipboard with numbered formats, as the lists and views of the system use it: format 1
// is plain text; every other number (the private formats of the kinds of lists, 0x200 and up) is a
// MIME type of its own, so only a list of the same kind sees what another one copied. Setting data
// replaces whatever the clipboard held. Without a running GUI application there is no clipboard and
// every call fails or finds nothing.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr unsigned kClipboardPlainText = 1;

// The MIME type that carries the numbered format.
std::string clipboardMimeType(unsigned format);

bool setClipboardData(unsigned format, std::string_view bytes);
std::optional<std::string> clipboardData(unsigned format);
bool clipboardHasFormat(unsigned format);
void clearClipboard();

}  // namespace platform
