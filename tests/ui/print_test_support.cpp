#include "print_test_support.h"

#include <QPrinter>
#include <cstdio>
#include <stdexcept>

#include "core/sys_cs_row.h"

namespace test {

SettingsDb::SettingsDb() {
    db.execute("PRAGMA synchronous=OFF");  // a test's file need not survive a power cut
    CreateSysCsTab(&db);
}

std::vector<std::string> PdfPages(const std::string& path) {
    const std::string command = "pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run pdftotext");
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (pclose(pipe) != 0) throw std::runtime_error("pdftotext failed on " + path);
    // Every page ends with a form feed.
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

}  // namespace test
