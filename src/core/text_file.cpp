#include "core/text_file.h"

#include <algorithm>
#include <vector>

#include "platform/gbk.h"

namespace {

// One character of a GB18030 file: one byte below 0x81, else a lead byte and one or three more
// (the second byte of a four-byte character is a digit). Empty at the end of the file.
std::string ReadCharacter(std::FILE* file) {
    const int first = std::fgetc(file);
    if (first == EOF) return {};
    std::string bytes(1, static_cast<char>(first));
    if (first < 0x81 || first == 0xFF) return bytes;
    const int second = std::fgetc(file);
    if (second == EOF) return bytes;
    bytes += static_cast<char>(second);
    if (second < '0' || second > '9') return bytes;
    for (int i = 0; i < 2; ++i) {
        const int next = std::fgetc(file);
        if (next == EOF) break;
        bytes += static_cast<char>(next);
    }
    return bytes;
}

// Each character of a UTF-8 text as its GB18030 bytes.
std::vector<std::string> GbkCharacters(std::string_view utf8) {
    std::vector<std::string> characters;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t code;
        const std::size_t length = platform::decodeUtf8(utf8, pos, code);
        characters.push_back(platform::toGb18030(utf8.substr(pos, length)));
        pos += length;
    }
    return characters;
}

}  // namespace

bool ReadToken(std::FILE* file, std::string& token, std::string_view delimiters) {
    token.clear();
    const std::vector<std::string> stops = GbkCharacters(delimiters);
    std::string raw;
    for (;;) {
        const std::string character = ReadCharacter(file);
        if (character.empty()) {
            token = platform::fromGb18030(raw);
            return true;
        }
        if (std::find(stops.begin(), stops.end(), character) == stops.end()) {
            raw += character;
        } else if (!raw.empty()) {
            token = platform::fromGb18030(raw);
            return false;
        }
    }
}

void WriteTextToFile(std::FILE* file, std::string_view a, std::string_view b) {
    const std::string bytes = platform::toGb18030(std::string(a).append(b));
    std::fwrite(bytes.data(), 1, bytes.size(), file);
}
