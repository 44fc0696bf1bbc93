#include "platform/sql_quote.h"

namespace platform {

namespace {

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
}

}  // namespace

std::string sqlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendEscaped(out, text);
    return out;
}

// Appends in place: prepending to a temporary string trips a -Wrestrict false positive at -O2.
std::string sqlQuote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    // A NUL byte would end the statement's text there: it goes in as char(0) between quoted pieces.
    const bool nul = text.find('\0') != std::string_view::npos;
    if (nul) out += '(';
    out += '\'';
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\0', start);
        appendEscaped(out, text.substr(start, end - start));
        if (end == std::string_view::npos) break;
        out += "'||char(0)||'";
        start = end + 1;
    }
    out += '\'';
    if (nul) out += ')';
    return out;
}

}  // namespace platform
