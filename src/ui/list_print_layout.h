#pragma once
// The arithmetic of a printed list page: lines of the page head and foot, rows per page, the page
// count, the page number placeholders, the conversion to printer pixels and the column widths.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CListPrintSettings;

// The lengths that place a list page, either in tenths of a millimetre or in printer pixels.
struct ListPageMeasures {
    std::array<int, 4> lineHeights{};  // title, page head, page foot, body (ListPrintBand order)
    std::array<int, 4> margins{};      // left, top, right, bottom
    std::array<int, 4> fontHeights{};  // tenths of a millimetre: hundredths of an inch; else pixels
    int paperWidth = 0;
    int paperLength = 0;
};

ListPageMeasures MeasuresOf(const CListPrintSettings& settings);

// The text split at each CR LF; the text after the last one is always a line.
std::vector<std::string> SplitPageLines(std::string_view text);

// The length left for body rows below title, page head, page foot and the heading row.
int BodyRoom(const ListPageMeasures& page, int headLines, int footLines);
// Body rows that fit a page: 0 when not even one fits or the body row height is not positive.
int RowsPerPage(const ListPageMeasures& page, int headLines, int footLines);
// Pages for `items` rows at `rowsPerPage` a page (at least 1: an empty list prints its table).
int PageCount(int items, int rowsPerPage);

// "%0" becomes the page number and "%1" the page count; any other "%" is dropped and the character
// after it kept.
std::string ExpandPageText(std::string_view text, int page, int pageCount);

// The measures in printer pixels: lengths less the printer's minimum margins (mx, my in tenths of a
// millimetre), times the pixels per tenth of a millimetre; font heights times pixels per hundredth
// of an inch. Title and page foot heights scale horizontally, page head and body vertically.
ListPageMeasures ToPrinterPixels(const ListPageMeasures& page, int dpiX, int dpiY, int minMarginX,
                                 int minMarginY);

// Column widths scaled so that together they fill `available`; the widths must sum above 0.
std::vector<int> ScaleColumnWidths(const std::vector<int>& widths, int available);
