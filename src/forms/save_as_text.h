#pragma once
// Save as text: a form document's body rows written to a tab-separated 8-bit text file, one line
// per row, over the columns the user ticked. The ticked columns are remembered per form key in the
// year file (SysCsTab group 1358) so the next save starts from the same choice. No window here: the
// wizard pages call these functions, and tests call them directly.
#include <string>
#include <string_view>
#include <vector>

class CKwDoc;

namespace save_as_text {

inline constexpr int kRememberedGroup = 1358;

// The remembered value: a blank, then each display position (from 0) followed by a blank.
std::string RememberedText(const std::vector<int>& positions);
// True when the remembered value names the display position.
bool IsRememberedPosition(std::string_view remembered, int position);

// The display positions remembered for the document's form, in display order.
std::vector<int> ReadRememberedPositions(const CKwDoc& doc);
// Replaces the form's remembered row by one for the positions, in one unit of work.
void RememberPositions(const CKwDoc& doc, const std::vector<int>& positions);

// The text of the body rows over the positions (display order): cells separated by a TAB, an empty
// cell of a numeric column as "0", each row ended by `lineEnd`.
std::string BuildText(const CKwDoc& doc, const std::vector<int>& positions, std::string_view lineEnd);

// Writes the text (UTF-8, "\r\n" line ends) to a file that must not exist yet, in GB18030. The name
// is checked first and its message shown as an error; a write that fails is reported and leaves no
// file behind. True when the file was written completely.
bool WriteNewTextFile(const std::string& path, std::string_view text);

// The whole Finish step: writes the ticked columns of every body row to the new file, tells the
// user, and remembers the columns. False when the user must give another name.
bool SaveDocumentAsText(const CKwDoc& doc, const std::vector<int>& positions, const std::string& path);

}  // namespace save_as_text
