/*
 * Runs pdftotext with its output on a pipe and gathers the whole text, which PdfPageTexts then
 * cuts at the form feeds.
 */
#include "common/pdf_text.h"

#include <cstdio>
#include <stdexcept>

namespace test {

std::string PdfText(const std::string& path, PdfLayout layout) {
    const std::string command = std::string("pdftotext ") + (layout == PdfLayout::Kept ? "-layout " : "") +
                                "-enc UTF-8 '" + path + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run pdftotext");
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // A failed run shows in the exit status, known only once the output has been read and the pipe
    // closed.
    if (pclose(pipe) != 0) throw std::runtime_error("pdftotext failed on " + path);
    return text;
}

std::vector<std::string> PdfPageTexts(const std::string& path, PdfLayout layout) {
    const std::string text = PdfText(path, layout);
    std::vector<std::string> pages;
    std::size_t start = 0;
    // "A\fB\f" gives "A" and "B": what follows the last form feed is not counted as a page.
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

}  // namespace test
