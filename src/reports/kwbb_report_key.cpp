/*
 * Converts report keys between number plus sub-table text, path segments and the bracketed texts
 * of tree items.
 */
#include "reports/kwbb_report_key.h"

#include <charconv>

ReportKeyPath SplitReportKey(int number, std::string_view subNo) {
    ReportKeyPath path;
    if (number < 0) return path;
    path.push_back(std::to_string(number));
    std::size_t start = 0;
    // An empty sub-table number adds no segment, while a trailing backslash adds an empty one,
    // since start may equal the size.
    while (!subNo.empty() && start <= subNo.size()) {
        const std::size_t slash = subNo.find('\\', start);
        path.emplace_back(
            subNo.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return path;
}

void JoinReportKey(const ReportKeyPath& path, int& number, std::string& subNo) {
    subNo.clear();
    if (path.empty()) {
        number = -1;
        return;
    }
    // The brackets are needed because ReportItemNumber reads digits only after "("; a first
    // segment without a number gives 0.
    number = ReportItemNumber("(" + path.front() + ")");
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (i > 1) subNo += '\\';
        subNo += path[i];
    }
}

int ReportPathFromTexts(const std::vector<std::string>& texts, ReportKeyPath& path) {
    path.clear();
    if (texts.empty()) return -1;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // For "(12)name" the ")" is found at 3 and the text starts at 1, which leaves "12".
        const std::size_t close = text.find(')', 1);
        if (close == std::string::npos) {
            path.clear();
            return -1;
        }
        const std::size_t open = text.starts_with('(') ? 1 : 0;
        path.push_back(text.substr(open, close - open));
    }
    return static_cast<int>(path.size());
}

int ReportItemNumber(std::string_view text) {
    const std::size_t open = text.find('(');
    if (open == std::string_view::npos) return 0;
    int number = 0;
    const char* first = text.data() + open + 1;
    // On failure or overflow from_chars leaves number untouched, so the result stays 0.
    std::from_chars(first, text.data() + text.size(), number);
    return number;
}
