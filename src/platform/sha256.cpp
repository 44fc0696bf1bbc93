/*
 * Computes SHA-256 digests either with the x86 SHA instructions or with Qt's QCryptographicHash,
 * chosen once when a Sha256 object is built. On the instruction path, update() hashes whole
 * 64-byte blocks straight from the caller's bytes and keeps the remainder in a pending buffer, and
 * finalHex() pads that remainder and hashes it. On the other path both calls go to the Qt object,
 * and the state and buffer stay unused. finalHex() must come last, once.
 */
#include "platform/sha256.h"

#include <QByteArrayView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace platform {
namespace {

constexpr std::array<std::uint32_t, 8> kInitial{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::size_t kBlock = 64;

#if defined(__x86_64__)

// The alignment is required by the aligned load in Blocks(), which reads four constants, 16 bytes,
// at a time.
alignas(16) constexpr std::uint32_t kRounds[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// Blocks() also uses SSSE3 and SSE4.1 intrinsics, so the SHA bit alone is not enough; a processor
// lacking either CPUID leaf counts as not having them.
bool HasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & (1u << 29)) != 0;
}

// The 64-byte blocks of `data` into the state (a, b, ..., h).
__attribute__((target("sha,sse4.1,ssse3"))) void Blocks(std::uint32_t* state, const unsigned char* data,
                                                        std::size_t blocks) {
    // Reverses the bytes within each 32-bit word, because SHA-256 reads its words big-endian:
    // bytes 01 02 03 04 become 0x01020304.
    const __m128i swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // The instructions keep the state as ABEF and CDGH.
    __m128i cdab = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i efgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i w[4];  // the message schedule, four words a group, the last four groups
        // Sixteen groups of four words make the 64 rounds; the first four groups are the block
        // itself, the others are derived from the four before.
        for (int group = 0; group < 16; ++group) {
            __m128i& words = w[group % 4];
            if (group < 4) {
                words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)),
                                         swap);
            } else {
                // The slot being overwritten still holds the words 16 back. msg1 adds sigma0 of
                // the words 15 back, the alignr supplies the words 7 back, and msg2 adds sigma1 of
                // the words 2 back. For words 16 to 19 the alignr picks words 9 to 12.
                const __m128i& last = w[(group + 3) % 4];
                const __m128i& beforeLast = w[(group + 2) % 4];
                __m128i next = _mm_sha256msg1_epu32(words, w[(group + 1) % 4]);
                next = _mm_add_epi32(next, _mm_alignr_epi8(last, beforeLast, 4));
                words = _mm_sha256msg2_epu32(next, last);
            }
            __m128i message =
                _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(kRounds + 4 * group)));
            // Each instruction does two rounds and returns the new ABEF, while the old ABEF
            // becomes the new CDGH. The variables therefore swap roles here, and the second call
            // swaps them back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            // Moves the upper two words down, as the instruction takes its two round inputs from
            // the lower half.
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        // The state from before the block is added in, as SHA-256 chains its blocks.
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the reordering done at the start, so the state goes back to memory as a to h and the
    // next call can load it again.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool UseInstructions() {
    // A static local, so the processor is asked only once.
    static const bool instructions = HasShaInstructions();
    return instructions;
}

#else

bool UseInstructions() {
    return false;
}
// Only fills the name for the linker: with UseInstructions() false, update() and finalHex() return
// before reaching it.
void Blocks(std::uint32_t*, const unsigned char*, std::size_t) {}

#endif

std::string Hex(const std::array<std::uint32_t, 8>& state) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const std::uint32_t word : state)
        for (int shift = 28; shift >= 0; shift -= 4)
            hex += kDigits[(word >> shift) & 0xF];
    return hex;
}

}  // namespace

Sha256::Sha256() : state_(kInitial), instructions_(UseInstructions()) {}

// Pieces may have any length. After 100 bytes, one block is hashed and 36 bytes wait; 40 more
// first fill that block with 28, and the last 12 wait.
void Sha256::update(std::string_view bytes) {
    total_ += bytes.size();
    if (!instructions_) {
        portable_.addData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    if (pendingSize_ > 0) {
        const std::size_t take = std::min(size, kBlock - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        // Still short of a block: the piece is used up, and the code below would overwrite the
        // pending bytes.
        if (pendingSize_ < kBlock) return;
        Blocks(state_.data(), pending_.data(), 1);
        pendingSize_ = 0;
    }
    Blocks(state_.data(), data, size / kBlock);
    pendingSize_ = size % kBlock;
    if (pendingSize_ > 0) std::memcpy(pending_.data(), data + size - pendingSize_, pendingSize_);
}

std::string Sha256::finalHex() {
    if (!instructions_) return portable_.result().toHex().toStdString();
    // The rest, the bit 1, zeros and the length in bits (big-endian) end the last one or two blocks.
    std::array<unsigned char, 2 * kBlock> tail{};
    std::memcpy(tail.data(), pending_.data(), pendingSize_);
    tail[pendingSize_] = 0x80;
    // The 0x80 byte and the 8-byte length must fit behind the rest: 55 pending bytes fill one
    // block exactly, 56 need a second.
    const std::size_t blocks = pendingSize_ < kBlock - 8 ? 1 : 2;
    // The length counts all the bytes given, not just the pending ones; "abc" gives 24, so the
    // final byte is 0x18.
    const std::uint64_t bits = total_ * 8;
    for (int i = 0; i < 8; ++i)
        tail[blocks * kBlock - 1 - static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    Blocks(state_.data(), tail.data(), blocks);
    return Hex(state_);
}

std::string Sha256HexPortable(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.finalHex();
}

}  // namespace platform
