/*
 * Turns GB18030 bytes into UTF-8 and back so that even bytes that do not decode survive the round
 * trip. Decoding tries the whole text at once and otherwise goes character by character, giving a
 * byte without a faithful character a private one; encoding turns those back into single bytes.
 * Both directions rest on the same private block, so they must change together. The display form
 * is one-way: its replacement characters no longer tell which byte stood there.
 */
#include "reports/report_text_bytes.h"

#include "platform/gbk.h"

namespace report_files {

namespace {

// A kept byte b is the character U+10FF00 + b (the last private-use block, which reports never use).
constexpr char32_t kKeptFirst = 0x10FF00;
constexpr char32_t kKeptLast = 0x10FFFF;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsKept(char32_t c) {
    return c >= kKeptFirst && c <= kKeptLast;
}

// The block lies above U+FFFF, so the four-byte UTF-8 form fits every byte: 0x81 becomes U+10FF81,
// written F4 8F BE 81.
void AppendKept(std::string& out, unsigned char byte) {
    const char32_t c = kKeptFirst + byte;
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
}

bool Within(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The length of the GB18030 character the bytes start with by its form (1, 2 or 4), 0 for none.
std::size_t FormLength(std::string_view bytes) {
    // The caller must pass at least one byte: the first is read before the size is checked.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (at(0) < 0x80) return 1;
    if (!Within(at(0), 0x81, 0xFE) || bytes.size() < 2) return 0;
    if (Within(at(1), 0x40, 0x7E) || Within(at(1), 0x80, 0xFE)) return 2;
    if (bytes.size() >= 4 && Within(at(1), 0x30, 0x39) && Within(at(2), 0x81, 0xFE) &&
        Within(at(3), 0x30, 0x39))
        return 4;
    return 0;
}

bool HoldsKept(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        pos += platform::decodeUtf8(utf8, pos, c);
        if (IsKept(c)) return true;
    }
    return false;
}

// The character the bytes make, or "" when the codec does not give them back as they are.
std::string Character(std::string_view bytes) {
    std::string utf8 = platform::fromGb18030(bytes);
    // A sequence that decodes into the private block itself is refused too, or encoding would
    // write one byte in its place.
    if (platform::toGb18030(utf8) != bytes || HoldsKept(utf8)) return {};
    return utf8;
}

}  // namespace

std::string DecodeKeepingBytes(std::string_view gbk) {
    std::string whole = platform::fromGb18030(gbk);
    if (platform::toGb18030(whole) == gbk && !HoldsKept(whole)) return whole;
    std::string out;
    for (std::size_t pos = 0; pos < gbk.size();) {
        const std::size_t length = FormLength(gbk.substr(pos));
        const std::string character = length == 0 ? std::string() : Character(gbk.substr(pos, length));
        if (character.empty()) {
            AppendKept(out, static_cast<unsigned char>(gbk[pos]));
            // Only one byte is given up, so the next can start a character: 81 20 41 gives a kept
            // 81, a space and an A.
            ++pos;
        } else {
            out += character;
            pos += length;
        }
    }
    return out;
}

std::string EncodeKeepingBytes(std::string_view utf8) {
    std::string out;
    // Start of the ordinary text not yet converted; it is written out before each kept byte and
    // once more at the end.
    std::size_t run = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = platform::decodeUtf8(utf8, pos, c);
        if (IsKept(c)) {
            out += platform::toGb18030(utf8.substr(run, pos - run));
            out.push_back(static_cast<char>(c - kKeptFirst));
            run = pos + length;
        }
        pos += length;
    }
    return out + platform::toGb18030(utf8.substr(run));
}

std::string ShownText(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = platform::decodeUtf8(utf8, pos, c);
        if (IsKept(c))
            out += kReplacement;
        else
            out += utf8.substr(pos, length);
        pos += length;
    }
    return out;
}

}  // namespace report_files
