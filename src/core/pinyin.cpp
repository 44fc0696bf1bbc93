#include "core/pinyin.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/gbk.h"

namespace {

struct LetterStart {
    std::uint16_t code;  // GBK code of the first character of the letter
    char letter;
};

// B starts at 芭 (B0C5), the first "ba" of GB2312: starting at 笆 (B0CA) would give 芭捌扒叭吧 an A.
constexpr std::array<LetterStart, 23> kLetterStarts{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

char LetterOfCharacter(std::string_view utf8Char) {
    const std::string gbk = platform::toGb18030(utf8Char);
    if (gbk.size() != 2) return '0';  // ASCII, or a character GBK does not have
    const auto code = static_cast<std::uint16_t>((static_cast<unsigned char>(gbk[0]) << 8) |
                                                 static_cast<unsigned char>(gbk[1]));
    auto after = std::upper_bound(kLetterStarts.begin(), kLetterStarts.end(), code,
                                  [](std::uint16_t c, const LetterStart& start) { return c < start.code; });
    return after == kLetterStarts.begin() ? '0' : std::prev(after)->letter;
}

}  // namespace

char PinyinLetterOf(std::string_view text) {
    if (text.empty()) return '0';
    char32_t code;
    const std::size_t len = platform::decodeUtf8(text, 0, code);
    return LetterOfCharacter(text.substr(0, len));
}

std::string PinyinInitials(std::string_view text) {
    std::string initials;
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t code;
        const std::size_t len = platform::decodeUtf8(text, pos, code);
        if (code >= 0x80) {
            const char letter = LetterOfCharacter(text.substr(pos, len));
            if (letter != '0') initials += letter;
        }
        pos += len;
    }
    return initials;
}
