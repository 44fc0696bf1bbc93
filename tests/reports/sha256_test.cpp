// The digest a report file's rewrite marks its new content with: the processor's instructions give
// Qt's digest for every length about the block boundaries, where padding goes wrong first.
#include "reports/sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Sha256, TheProcessorsDigestIsQtsAtEveryLengthAboutTheBlocks) {
    EXPECT_EQ(report_files::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(report_files::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    std::string bytes;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 9000; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    for (const std::size_t size : {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 8191, 9000}) {
        const std::string_view some(bytes.data(), size);
        EXPECT_EQ(report_files::Sha256Hex(some), report_files::Sha256HexPortable(some)) << size;
    }
}

}  // namespace
