#include <gtest/gtest.h>

#include "platform/gbk.h"

using namespace platform;

TEST(Gbk, CountsAndCutsByGbkBytes) {
    struct Case {
        const char* name;
        const char* text;
        int length;
        int cut;            // gbkLeft at this many bytes
        const char* left;   // expected
        const char* right;  // gbkRight at `cut` bytes
    } cases[] = {
        {"ascii", "abc", 3, 2, "ab", "bc"},
        {"chinese", "记账凭证", 8, 4, "记账", "凭证"},
        {"cut inside a character", "记账凭证", 8, 3, "记", "证"},
        {"mixed", "记01", 4, 3, "记0", "01"},
        {"empty", "", 0, 2, "", ""},
        {"zero bytes", "记", 2, 0, "", ""},
        {"beyond the end", "a记", 3, 9, "a记", "a记"},
        {"full-width percent", "％", 2, 1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gbkLength(c.text), c.length);
        EXPECT_EQ(gbkLeft(c.text, c.cut), c.left);
        EXPECT_EQ(gbkRight(c.text, c.cut), c.right);
    }
}

TEST(Gbk, MidAndFindUseOneBasedBytePositions) {
    EXPECT_EQ(gbkMid("记01", 3), "01");
    EXPECT_EQ(gbkMid("记01", 3, 1), "0");
    EXPECT_EQ(gbkMid("记账01", 2), "账01");  // a start inside a character begins with the next one
    EXPECT_EQ(gbkMid("abc", 9), "");
    EXPECT_EQ(gbkFind("记账01", "01"), 5);
    EXPECT_EQ(gbkFind("101-01", "-", 1), 4);
    EXPECT_EQ(gbkFind("a-b-c", "-", 3), 4);
    EXPECT_EQ(gbkFind("abc", "x"), 0);
}

TEST(Gbk, CodecRoundTripsChineseText) {
    const std::string text = "会计科目\t余额 ％ abc";
    std::string bytes = toGb18030(text);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(gbkLength(text)));
    EXPECT_EQ(bytes.substr(0, 2), "\xBB\xE1");  // 会 in GBK
    EXPECT_EQ(fromGb18030(bytes), text);
}

TEST(Gbk, CompareOrdersByGbkBytes) {
    struct Case {
        std::string a, b;
        bool ignoreCase;
        int expected;
    } cases[] = {
        {"李", "张", false, -1},  // GBK C0EE < D5C5: pinyin order
        {"啊", "z", false, 1},
        {"abc", "abd", false, -1},
        {"ABC", "abc", false, -1},
        {"ABC", "abc", true, 0},
        {"ab", "abc", true, -1},
        {"记账", "记", false, 1},
        {"记A", "记a", true, 0},
        {"", "", false, 0},
        {"_", "a", true, -1},  // folding lowers letters, so '_' (0x5F) comes before them
        // the trail byte of a double-byte character is never folded: 81 41 and 81 61 differ
        {platform::fromGb18030("\x81\x41"), platform::fromGb18030("\x81\x61"), true, -1},
        {"\xF0\x9F\x98\x80", "\xE4\xB8\x80", false, -1},  // U+1F600 is 94 39 FC 36, before 一 (D2 BB)
        // texts parting inside a character compare whole characters: 一 (E4 B8 80, GBK D2 BB) after
        // 丁 (E4 B8 81, GBK B6 A1), also behind a long shared beginning and a folded letter
        {"记一", "记丁", false, 1},
        {"1001-01-01A一", "1001-01-01a丁", true, 1},
        // a character cut short at the end reads as its lead byte: C3 as U+00C3 (81 30 87 31) comes
        // after the whole À (U+00C0, 81 30 86 38) it begins; E4 (81 30 8A 31) before 丂 (81 40)
        {"X\xC3", "X\xC3\x80", false, 1},
        {"X\xE4\xB8", "X丂", false, -1},
        {"1234567890abcdefgh", "1234567890abcdefgi", false, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::gbkCompare(c.a, c.b, c.ignoreCase), c.expected) << c.a << " " << c.b;
        EXPECT_EQ(platform::gbkCompare(c.b, c.a, c.ignoreCase), -c.expected) << c.b << " " << c.a;
    }
}
