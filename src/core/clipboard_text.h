#pragma once
// Text on the clipboard under a numbered clipboard format (platform/clipboard.h): the lists' private
// formats, or 1 for plain text.
#include <string>
#include <string_view>

// TRUE when the text was put on the clipboard, replacing what it held.
bool CopyTextToClipboard(std::string_view text, unsigned format);

// TRUE, and the text, when the clipboard holds text of that format; FALSE with an empty text otherwise.
bool GetClipboardText(std::string& text, unsigned format);
