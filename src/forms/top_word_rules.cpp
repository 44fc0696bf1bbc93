/*
 * Works out which cells of the heading grid are taken and converts blocks to and from clipboard
 * text. The free-cell search and the overlap test both rest on Covered, which checks one cell
 * against the blocks. TopWordsClipboardText and PasteTopWords have to agree on the two-line
 * format, which ClipboardLines splits.
 */
#include "forms/top_word_rules.h"

#include <algorithm>

#include "core/number_text.h"

namespace {

// Both corners belong to the block. A block whose second corner lies before the first covers no
// cell.
bool Covers(const CFormTopWord& block, int col, int row) {
    return col >= block.nCol1 && col <= block.nCol2 && row >= block.nRow1 && row <= block.nRow2;
}

bool Covered(const CFormDef& def, int col, int row, int skip) {
    for (int i = 0; i < static_cast<int>(def.topWords.size()); ++i)
        if (i != skip && Covers(def.topWords[static_cast<std::size_t>(i)], col, row)) return true;
    return false;
}

}  // namespace

int DisplayedColumnCount(const CFormDef& def) {
    return static_cast<int>(std::ranges::count_if(def.columns, &CFormColumn::IsDisplayed));
}

std::optional<std::pair<int, int>> FirstFreeTopCell(const CFormDef& def) {
    const int columns = DisplayedColumnCount(def);
    // With 3 columns and one block from (1,1) to (2,1), the answer is (3,1). A grid without rows
    // or columns has no free cell.
    for (int row = 1; row <= def.nTopNum; ++row)
        for (int col = 1; col <= columns; ++col)
            if (!Covered(def, col, row, -1)) return std::pair{col, row};
    return std::nullopt;
}

bool TopWordOverlaps(const CFormDef& def, const CFormTopWord& block, int skip) {
    for (int col = block.nCol1; col <= block.nCol2; ++col)
        for (int row = block.nRow1; row <= block.nRow2; ++row)
            if (Covered(def, col, row, skip)) return true;
    return false;
}

std::string TopWordsClipboardText(const CFormDef& def, const std::vector<int>& indexes) {
    std::string text;
    for (int index : indexes) {
        // Indexes outside the list are passed over; the others keep the order they were given in.
        if (index < 0 || index >= static_cast<int>(def.topWords.size())) continue;
        const CFormTopWord& b = def.topWords[static_cast<std::size_t>(index)];
        text += b.sWords + "\n" + std::to_string(b.nCol1) + "," + std::to_string(b.nRow1) + "," +
                std::to_string(b.nCol2) + "," + std::to_string(b.nRow2) + "\n";
    }
    return text;
}

std::vector<std::string> ClipboardLines(std::string_view text) {
    std::vector<std::string> lines;
    // The text "a\nb\nc" gives a and b. A carriage return before a line feed stays in its line.
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
        lines.emplace_back(text.substr(0, end));
    return lines;
}

int PasteTopWords(CFormDef& def, std::string_view text) {
    const std::vector<std::string> lines = ClipboardLines(text);
    // Tested before the first append, so a refused text leaves the definition unchanged.
    if (lines.size() % 2 != 0) return 0;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        int coords[4] = {0, 0, 0, 0};
        std::string_view rest = lines[i + 1];
        for (int& value : coords) {
            const std::size_t comma = rest.find(',');
            // Without a further comma substr takes all that is left and the remainder becomes
            // empty. "2,1,4,1" gives a block over columns 2 to 4 of row 1; anything after a fourth
            // comma is ignored.
            value = TextToInt(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        def.topWords.emplace_back().Set(coords[0], coords[1], coords[2], coords[3], lines[i]);
    }
    return static_cast<int>(lines.size() / 2);
}
