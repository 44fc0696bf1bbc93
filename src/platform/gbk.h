#pragma once
// Text lives in memory as UTF-8. The stored formats and many rules of the system count bytes of
// the 8-bit Chinese text (GBK, code page 936): these helpers count and cut UTF-8 text by the
// number of bytes it takes in GB18030, a superset of GBK that is byte-identical on GBK text.
// A character is never cut in half.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Bytes the code point takes in GB18030: 1 for ASCII, 2 for GBK characters, 4 for the rest.
int gbkCharBytes(char32_t codePoint);

// Decodes the UTF-8 character at text[pos]; returns its length in UTF-8 bytes (at least 1; an
// invalid byte counts as one character of itself).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

// Length of the text in GBK bytes.
int gbkLength(std::string_view utf8);

// Byte offset in the UTF-8 text where the GBK byte position `gbkPos` (0-based) starts, rounded down
// to a character boundary. A position beyond the end gives utf8.size().
std::size_t utf8OffsetOfGbk(std::string_view utf8, int gbkPos);

// The longest prefix whose GBK length is at most n bytes (never half a character).
std::string gbkLeft(std::string_view utf8, int n);
// The longest suffix whose GBK length is at most n bytes.
std::string gbkRight(std::string_view utf8, int n);
// From GBK byte position `start` (1-based) on, at most `count` bytes (all when count < 0).
// A start inside a double-byte character begins with the next whole character.
std::string gbkMid(std::string_view utf8, int start, int count = -1);
// 1-based GBK byte position of `needle` in `haystack`, searching from GBK position `start` (1-based);
// 0 when absent.
int gbkFind(std::string_view haystack, std::string_view needle, int start = 1);

// Orders two UTF-8 texts as their GB18030 bytes compare (unsigned, as the stored GBK texts did, so
// that common Chinese characters come in pinyin order); with ignoreAsciiCase, ASCII letters compare
// as their lower-case forms (never the trail byte of a double-byte character). Negative, 0 or positive.
// The database collation "GBK", StrComp and the calculator's text comparison all order by this.
int gbkCompare(std::string_view a, std::string_view b, bool ignoreAsciiCase = false);

// Codec for the 8-bit text files of the system. Unconvertible input bytes become U+FFFD.
std::string toGb18030(std::string_view utf8);
std::string fromGb18030(std::string_view bytes);

}  // namespace platform
