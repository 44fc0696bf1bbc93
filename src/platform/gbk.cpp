#include "platform/gbk.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace platform {
namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle openIconv(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open ") + from);
    return IconvHandle(cd);
}

std::string convert(iconv_t cd, std::string_view in, std::string_view replacement) {
    // Both encodings keep ASCII as it is: codes, dates and numbers never reach the converter.
    if (std::all_of(in.begin(), in.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(in);
    std::string out;
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::array<char, 1024> buf{};
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (srcLeft > 0) {
        char* dst = buf.data();
        std::size_t dstLeft = buf.size();
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf.data(), buf.size() - dstLeft);
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out.append(replacement);
            ++src;
            --srcLeft;
        }
    }
    char* dst = buf.data();
    std::size_t dstLeft = buf.size();
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf.data(), buf.size() - dstLeft);
    return out;
}

// GB18030 codes of the Basic Multilingual Plane, computed once through iconv: a two-byte code as
// 0x0000HHLL, a four-byte one as 0xB1B2B3B4 (ASCII is not kept here).
class BmpCodes {
  public:
    BmpCodes() {
        auto cd = openIconv("GB18030", "UTF-32LE");
        for (std::uint32_t cp = 0x80; cp < 0x10000; ++cp) {
            codes_[cp] = kUnmapped;
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            std::uint32_t in = cp;
            char* src = reinterpret_cast<char*>(&in);
            std::size_t srcLeft = 4;
            unsigned char outBuf[8];
            char* dst = reinterpret_cast<char*>(outBuf);
            std::size_t dstLeft = sizeof outBuf;
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd.get(), &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) continue;
            std::uint32_t code = 0;
            for (std::size_t i = 0; i < sizeof outBuf - dstLeft; ++i)
                code = (code << 8) | outBuf[i];
            codes_[cp] = code;
        }
    }
    int bytes(char32_t cp) const {
        if (cp < 0x80) return 1;
        if (cp >= 0x10000) return 4;
        return codes_[cp] <= 0xFFFF ? 2 : 4;
    }
    // The code's bytes into out (room for 4); answers their number.
    int encode(char32_t cp, unsigned char* out) const {
        if (cp < 0x80) {
            out[0] = static_cast<unsigned char>(cp);
            return 1;
        }
        std::uint32_t code;
        if (cp >= 0x10000) {
            // Supplementary planes follow one another from 90 30 81 30 on.
            std::uint32_t linear = static_cast<std::uint32_t>(cp) - 0x10000;
            code = (0x90u + linear / 12600) << 24 | (0x30u + linear / 1260 % 10) << 16 |
                   (0x81u + linear / 10 % 126) << 8 | (0x30u + linear % 10);
        } else {
            code = codes_[cp];
        }
        if (code <= 0xFFFF) {
            out[0] = static_cast<unsigned char>(code >> 8);
            out[1] = static_cast<unsigned char>(code);
            return 2;
        }
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<unsigned char>(code >> (24 - 8 * i));
        return 4;
    }

  private:
    static constexpr std::uint32_t kUnmapped = 0x8431A439;  // the code of U+FFFF, last of the plane
    std::array<std::uint32_t, 0x10000> codes_{};
};

const BmpCodes& bmpCodes() {
    static const BmpCodes codes;
    return codes;
}

// The GB18030 bytes of a UTF-8 text, one at a time.
class GbkBytes {
  public:
    GbkBytes(std::string_view text, std::size_t pos, bool fold) : text_(text), pos_(pos), fold_(fold) {}
    // The next byte, or -1 at the end.
    int next() {
        if (index_ < count_) return bytes_[index_++];
        if (pos_ >= text_.size()) return -1;
        char32_t cp;
        pos_ += decodeUtf8(text_, pos_, cp);
        if (cp < 0x80)
            return fold_ && cp >= 'A' && cp <= 'Z' ? static_cast<int>(cp + ('a' - 'A'))
                                                   : static_cast<int>(cp);
        count_ = bmpCodes().encode(cp, bytes_);
        index_ = 1;
        return bytes_[0];
    }

  private:
    std::string_view text_;
    std::size_t pos_;
    bool fold_;
    unsigned char bytes_[4] = {};
    int count_ = 0;
    int index_ = 0;
};

}  // namespace

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b = byte(pos);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || pos + len > text.size()) {
        cp = b;
        return 1;
    }
    if (len == 1) {
        cp = b;
        return 1;
    }
    char32_t value = b & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            cp = b;
            return 1;
        }
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    cp = value;
    return len;
}

int gbkCharBytes(char32_t cp) {
    if (cp < 0x80) return 1;
    return bmpCodes().bytes(cp);
}

int gbkLength(std::string_view utf8) {
    int total = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp;
        pos += decodeUtf8(utf8, pos, cp);
        total += gbkCharBytes(cp);
    }
    return total;
}

std::size_t utf8OffsetOfGbk(std::string_view utf8, int gbkPos) {
    int counted = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        std::size_t len = decodeUtf8(utf8, pos, cp);
        int bytes = gbkCharBytes(cp);
        if (counted + bytes > gbkPos) break;
        counted += bytes;
        pos += len;
    }
    return pos;
}

std::string gbkLeft(std::string_view utf8, int n) {
    if (n <= 0) return {};
    return std::string(utf8.substr(0, utf8OffsetOfGbk(utf8, n)));
}

std::string gbkRight(std::string_view utf8, int n) {
    if (n <= 0) return {};
    int total = gbkLength(utf8);
    if (n >= total) return std::string(utf8);
    // Skip whole characters until what remains fits.
    int counted = 0;
    std::size_t pos = 0;
    while (pos < utf8.size() && total - counted > n) {
        char32_t cp;
        pos += decodeUtf8(utf8, pos, cp);
        counted += gbkCharBytes(cp);
    }
    return std::string(utf8.substr(pos));
}

std::string gbkMid(std::string_view utf8, int start, int count) {
    if (start < 1) start = 1;
    // Start at the first character that begins at or after byte position start-1.
    int counted = 0;
    std::size_t pos = 0;
    while (pos < utf8.size() && counted < start - 1) {
        char32_t cp;
        pos += decodeUtf8(utf8, pos, cp);
        counted += gbkCharBytes(cp);
    }
    std::string_view rest = utf8.substr(pos);
    if (count < 0) return std::string(rest);
    return gbkLeft(rest, count);
}

int gbkFind(std::string_view haystack, std::string_view needle, int start) {
    if (start < 1) start = 1;
    std::size_t from = utf8OffsetOfGbk(haystack, start - 1);
    if (gbkLength(haystack.substr(0, from)) < start - 1 && from < haystack.size()) {
        // start fell inside a double-byte character: begin with the next one
        char32_t cp;
        from += decodeUtf8(haystack, from, cp);
    }
    if (from > haystack.size()) return 0;
    // Search character-aligned so a match never starts inside a character.
    for (std::size_t pos = from; pos + needle.size() <= haystack.size();) {
        if (haystack.compare(pos, needle.size(), needle) == 0) return gbkLength(haystack.substr(0, pos)) + 1;
        char32_t cp;
        pos += decodeUtf8(haystack, pos, cp);
    }
    return 0;
}

namespace {

// Where two texts first differ (the shorter one's length when one begins the other), eight bytes at a
// time: index keys share long beginnings (account codes, dates, a voucher class).
std::size_t firstDifference(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) return i + static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        }
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

bool isContinuation(std::string_view text, std::size_t i) {
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

}  // namespace

int gbkCompare(std::string_view a, std::string_view b, bool ignoreAsciiCase) {
    // Equal bytes compare equal however they decode: the comparison starts at the character where the
    // texts part (a byte that continues a character belongs to the one before it).
    std::size_t i = firstDifference(a, b);
    if (i == a.size() && i == b.size()) return 0;
    while (i > 0 && (isContinuation(a, i) || isContinuation(b, i)))
        --i;
    // ASCII compares as itself: the common keys (codes, numbers, flags) never leave this loop.
    const std::size_t n = std::min(a.size(), b.size());
    for (; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) break;
        if (ignoreAsciiCase) {
            if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
            if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        }
        if (x != y) return x < y ? -1 : 1;
    }
    if (i == n) return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    GbkBytes left(a, i, ignoreAsciiCase);
    GbkBytes right(b, i, ignoreAsciiCase);
    for (;;) {
        int x = left.next();
        int y = right.next();
        if (x != y) return x < y ? -1 : 1;
        if (x < 0) break;
    }
    // Texts that differ only in bytes that are no valid UTF-8 still differ when case counts.
    if (ignoreAsciiCase) return 0;
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string toGb18030(std::string_view utf8) {
    static thread_local IconvHandle cd = openIconv("GB18030", "UTF-8");
    return convert(cd.get(), utf8, "?");
}

std::string fromGb18030(std::string_view bytes) {
    static thread_local IconvHandle cd = openIconv("UTF-8", "GB18030");
    return convert(cd.get(), bytes, "\xEF\xBF\xBD");
}

}  // namespace platform
