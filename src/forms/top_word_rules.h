#pragma once
// Heading blocks on the heading grid of a definition: cells are (column, row) with columns counted
// among the displayed columns from 1 and rows from 1 to nTopNum. Free cells, overlaps, and the text
// in which the blocks travel on the clipboard.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/form_definition.h"

// Columns with nType of 100 or more.
int DisplayedColumnCount(const CFormDef& def);

// The first cell no block covers, row by row and within a row column by column.
std::optional<std::pair<int, int>> FirstFreeTopCell(const CFormDef& def);

// Some cell of the block is covered by another block; the block at `skip` (the one being edited,
// -1 for none) does not count.
bool TopWordOverlaps(const CFormDef& def, const CFormTopWord& block, int skip);

// Two lines per block: its text, then "nCol1,nRow1,nCol2,nRow2".
std::string TopWordsClipboardText(const CFormDef& def, const std::vector<int>& indexes);
// Appends the blocks of the text and answers how many; nothing for an odd number of lines.
int PasteTopWords(CFormDef& def, std::string_view text);

// The lines of a clipboard text; a last piece without a line feed is dropped.
std::vector<std::string> ClipboardLines(std::string_view text);
