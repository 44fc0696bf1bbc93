// The digest of report files and exchange folders: the processor's instructions give Qt's digest for
// every length about the block boundaries, where padding goes wrong first, and so does the digest
// taken in pieces that straddle the blocks.
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string SomeBytes(int count) {
    std::string bytes;
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    return bytes;
}

TEST(Sha256, TheProcessorsDigestIsQtsAtEveryLengthAboutTheBlocks) {
    EXPECT_EQ(platform::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(platform::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::string bytes = SomeBytes(9000);
    for (const std::size_t size : {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 8191, 9000}) {
        const std::string_view some(bytes.data(), size);
        EXPECT_EQ(platform::Sha256Hex(some), platform::Sha256HexPortable(some)) << size;
    }
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    const std::string bytes = SomeBytes(5000);
    const std::string whole = platform::Sha256HexPortable(bytes);
    for (const std::size_t piece : {1, 7, 63, 64, 65, 100, 4096}) {
        platform::Sha256 digest;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            digest.update(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(digest.finalHex(), whole) << piece;
    }
}

}  // namespace
