/*
 * Texts are held in UTF-8 but measured in GBK bytes, so the same character has two lengths here.
 * GetPrintableLength walks a text in turns, first over the format codes at the position, then over
 * the visible characters up to the next ESC, until enough bytes are taken. The tab functions find
 * rows and cells by counting separators, and the cutting functions drop a character that does not
 * fit whole.
 */
#include "core/measure_text.h"

#include <algorithm>

#include "platform/gbk.h"

namespace {

// GBK length of the format code at text[pos] (an ESC), and how many bytes of the text it takes.
struct Code {
    int gbkBytes;
    std::size_t length;
};

Code FormatCodeAt(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size()) return {1, 1};  // a lone ESC at the end
    const auto letter = static_cast<unsigned char>(text[pos + 1]);
    // The unsigned comparison keeps bytes from 0x80 up, the start of a Chinese character for
    // instance, from passing as small letters of a code.
    if (letter <= 'I') return {2, 2};
    if (letter == 'O' || letter == 'P' || letter == 'Q') {
        const std::size_t end = text.find(kFormatEnd, pos + 1);
        // Without its FS the value has no end, so only the ESC is skipped and the letter and value
        // count as visible text.
        if (end == std::string_view::npos) return {1, 1};
        const std::size_t length = end + 1 - pos;
        // The two lengths part when the value is not ASCII: ESC O 宋体 FS is 7 GBK bytes but 9 bytes
        // of the text.
        return {platform::gbkLength(text.substr(pos, length)), length};
    }
    return {1, 1};
}

// Expected length of the UTF-8 sequence a lead byte starts; 1 for anything else.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    // Bytes from 0xF8 up also arrive here and get 1, since they start no valid sequence.
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

int GetPrintableLength(std::string& text, int& n) {
    const std::string source = std::move(text);
    const int wanted = n;
    std::string visible;
    int taken = 0;
    int consumed = 0;
    std::size_t pos = 0;
    while (pos < source.size()) {
        while (pos < source.size() && source[pos] == kFormatEsc) {
            const Code code = FormatCodeAt(source, pos);
            consumed += code.gbkBytes;
            pos += code.length;
        }
        if (pos >= source.size()) break;
        const std::size_t runEnd = std::min(source.find(kFormatEsc, pos), source.size());
        // Whole characters while bytes are missing: a character the cut would halve is taken whole.
        while (pos < runEnd && taken < wanted) {
            char32_t code;
            const std::size_t length = platform::decodeUtf8(source, pos, code);
            const int bytes = platform::gbkCharBytes(code);
            visible.append(source, pos, length);
            taken += bytes;
            consumed += bytes;
            pos += length;
        }
        // Leaving here, before the next codes are skipped, keeps codes behind the last taken
        // character out of the result. For ESC C ab ESC D and n 2 the text becomes "ab" and the
        // result is 4.
        if (taken >= wanted) break;
    }
    text = std::move(visible);
    n = taken;
    return consumed;
}

void MeasureTabText(std::string_view text, int& rows, int& columns) {
    rows = 0;
    int mostTabs = 0;
    int tabs = 0;
    for (char c : text) {
        if (c == '\t') mostTabs = std::max(mostTabs, ++tabs);
        if (c == '\n') {
            ++rows;
            tabs = 0;
        }
    }
    columns = mostTabs + 1;
    // Applies only without any tab: "a\tb" without a line feed stays at 0 rows and 2 columns.
    if (rows == 0 && mostTabs == 0) rows = 1;
}

std::string GetTabCell(std::string_view text, int row, int column) {
    std::size_t start = 0;
    for (int r = 0; r < row; ++r) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) return {};
        start = feed + 1;
    }
    // On the last line find gives npos, and the oversized count makes substr run to the end of the
    // text.
    const std::string_view line = text.substr(start, text.find('\n', start) - start);
    std::size_t cell = 0;
    for (int c = 0; c < column; ++c) {
        const std::size_t tab = line.find('\t', cell);
        if (tab == std::string_view::npos) return {};
        cell = tab + 1;
    }
    return std::string(line.substr(cell, line.find('\t', cell) - cell));
}

std::string CutToCharBoundary(std::string_view text) {
    // Steps back over at most three continuation bytes, the most a UTF-8 character has, to reach
    // the byte that should lead them.
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 3 &&
           (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0) return std::string(text);
    const std::size_t lead = start - 1;
    const std::size_t expected = SequenceLength(static_cast<unsigned char>(text[lead]));
    // The bytes E4 B8 are the start of a three-byte character with only two present, so both go;
    // with the third byte there the text stays whole.
    if (expected > 1 && text.size() - lead < expected) return std::string(text.substr(0, lead));
    return std::string(text);
}

std::string CutToCharBoundary(std::string_view text, int maxBytes) {
    return platform::gbkLeft(text, maxBytes);
}
