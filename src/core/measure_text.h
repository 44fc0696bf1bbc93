#pragma once
// Measuring and cutting texts of cells: tab-separated rows, in-line format codes, and cuts by GBK
// bytes that never leave half a character.
#include <string>
#include <string_view>

// In-line format codes: ESC and a letter ("A"/"B" italic, "C"/"D" underline, "E"/"F" strike-out,
// "G"/"H" bold, on/off), or ESC "O", "P", "Q" (face, size, colour) with a value ended by FS.
inline constexpr char kFormatEsc = '\x1B';
inline constexpr char kFormatEnd = '\x1C';

// Takes the first n visible GBK bytes of a text with format codes. The text becomes the visible
// bytes taken and n their number (one more when the last character would have been cut in half);
// the result is the GBK length of the text consumed, codes included. With n 0 it is the length of
// the leading codes.
int GetPrintableLength(std::string& text, int& n);

// Rows are the line feeds; columns one more than the most tabs in a line. A text with neither tab
// nor line feed (also "") is 1 row and 1 column; a last line without its line feed is not a row.
void MeasureTabText(std::string_view text, int& rows, int& columns);

// The cell at a row (counted by line feeds from 0) and a column (by tabs from 0); "" when there is
// none. A carriage return is an ordinary character and stays in the cell.
std::string GetTabCell(std::string_view text, int row, int column);

// The text without a last character that was cut off (a trailing incomplete UTF-8 sequence).
std::string CutToCharBoundary(std::string_view text);
// The text cut to at most `maxBytes` GBK bytes on a whole character.
std::string CutToCharBoundary(std::string_view text, int maxBytes);
