/*
 * Computes where a printed list page places its parts, from lengths that MeasuresOf takes out of
 * the settings. The counts of head and foot lines reduce the room for body rows, the room gives
 * the rows per page, and those give the page count. ToPrinterPixels converts the same measures for
 * the printer. The functions work on their arguments alone, without shared state.
 */
#include "ui/list_print_layout.h"

#include <numeric>

#include "ui/list_print_settings.h"

namespace {

// Printer pixels per tenth of a millimetre for one pixel per inch.
constexpr double kTenthMmPerInch = 0.003937824000000036;
// Printer pixels per hundredth of an inch for one pixel per inch.
constexpr double kHundredthInch = 0.01;

}  // namespace

ListPageMeasures MeasuresOf(const CListPrintSettings& settings) {
    ListPageMeasures page;
    page.lineHeights = settings.lineHeights;
    page.margins = settings.margins;
    for (int band = 0; band < 4; ++band)
        page.fontHeights[band] = settings.fonts[band].lfHeight;
    page.paperWidth = settings.paperWidth;
    page.paperLength = settings.paperLength;
    return page;
}

std::vector<std::string> SplitPageLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
        lines.emplace_back(text.substr(start, end - start));
    // An empty text therefore still counts as one line, and "A\r\n" as two, the second empty.
    lines.emplace_back(text.substr(start));
    return lines;
}

int BodyRoom(const ListPageMeasures& page, int headLines, int footLines) {
    const auto& h = page.lineHeights;
    return page.paperLength - page.margins[kMarginTop] - page.margins[kMarginBottom] -
           (h[kBandTitle] + headLines * h[kBandHead] + footLines * h[kBandFoot] + h[kBandBody]);
}

int RowsPerPage(const ListPageMeasures& page, int headLines, int footLines) {
    const int body = page.lineHeights[kBandBody];
    const int room = BodyRoom(page, headLines, footLines);
    if (body <= 0 || room < body) return 0;
    // With a 2970 page, margins of 200, a title of 120 and other lines of 80, one head and one
    // foot line leave 2210, so 27 rows.
    return room / body;
}

int PageCount(int items, int rowsPerPage) {
    // rowsPerPage must not be 0, which RowsPerPage can return. At 27 rows a page, 54 items give 53
    // / 27 + 1 = 2 pages and 55 give 3.
    return (items - 1) / rowsPerPage + 1;
}

std::string ExpandPageText(std::string_view text, int page, int pageCount) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Stepping past the sign first lets "%%" print one "%", and a "%" at the very end
        // vanishes.
        if (++i == text.size()) break;
        if (text[i] == '0')
            out += std::to_string(page);
        else if (text[i] == '1')
            out += std::to_string(pageCount);
        else
            out += text[i];
    }
    return out;
}

ListPageMeasures ToPrinterPixels(const ListPageMeasures& page, int dpiX, int dpiY, int minMarginX,
                                 int minMarginY) {
    const double sx = dpiX * kTenthMmPerInch;
    const double sy = dpiY * kTenthMmPerInch;
    const double f = dpiX * kHundredthInch;
    ListPageMeasures pixels;
    for (int i = 0; i < 4; ++i) {
        const bool horizontal = i % 2 == 0;
        const double s = horizontal ? sx : sy;
        const int m = horizontal ? minMarginX : minMarginY;
        pixels.lineHeights[i] = static_cast<int>(page.lineHeights[i] * s);
        pixels.margins[i] = static_cast<int>((page.margins[i] - m) * s);
        pixels.fontHeights[i] = static_cast<int>(page.fontHeights[i] * f);
    }
    pixels.paperWidth = static_cast<int>((page.paperWidth - 2 * minMarginX) * sx);
    pixels.paperLength = static_cast<int>((page.paperLength - 2 * minMarginY) * sy);
    return pixels;
}

std::vector<int> ScaleColumnWidths(const std::vector<int>& widths, int available) {
    const std::int64_t total = std::accumulate(widths.begin(), widths.end(), std::int64_t{0});
    std::vector<int> scaled;
    scaled.reserve(widths.size());
    // The product is 64-bit, and each width is cut to a whole number: 100, 50, 50 into 301 give
    // 150, 75, 75, leaving 1 over.
    for (int width : widths)
        scaled.push_back(total > 0 ? static_cast<int>(width * std::int64_t{available} / total) : 0);
    return scaled;
}
