/*
 * Scans a statement once, left to right, copying it while single-quoted texts are lifted out and
 * replaced by question marks. Quoted names are copied whole, so an apostrophe inside one does not
 * start a text.
 */
#include "platform/sql_shape.h"

namespace platform {
namespace {

// The quoted text that starts at `i` (on its opening quote), undoubled; `i` ends on the closing quote.
std::string readQuoted(std::string_view sql, std::size_t& i) {
    std::string text;
    for (++i; i < sql.size(); ++i) {
        if (sql[i] != '\'') {
            text += sql[i];
        } else if (i + 1 < sql.size() && sql[i + 1] == '\'') {
            text += '\'';
            ++i;
        } else {
            break;
        }
    }
    return text;
}

}  // namespace

std::string sqlTextsAsParameters(std::string_view sql, std::vector<std::string>& texts) {
    std::string out;
    out.reserve(sql.size());
    texts.clear();
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '"' || c == '[' || c == '`') {
            const std::size_t end = sql.find(c == '[' ? ']' : c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 1;
            out += sql.substr(i, stop - i);
            // The loop's own increment steps past the closing mark; an unclosed name runs to the
            // end of the statement.
            i = stop - 1;
        } else if (c == '\'') {
            texts.push_back(readQuoted(sql, i));
            out += '?';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace platform
