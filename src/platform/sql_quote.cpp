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
    out += '\'';
    appendEscaped(out, text);
    out += '\'';
    return out;
}

}  // namespace platform
