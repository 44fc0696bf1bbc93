/*
 * Checks that Chinese characters give the first letter of their pinyin reading, found by their
 * place in the GBK order, and that a whole text gives the row of these letters.
 */
#include <gtest/gtest.h>

#include "core/pinyin.h"

TEST(Pinyin, InitialsOfChineseText) {
    EXPECT_EQ(PinyinInitials("中华人民共和国"), "ZHRMGHG");
    // Characters without a letter are left out, not copied: ABC adds nothing.
    EXPECT_EQ(PinyinInitials("中国ABC"), "ZG");
    EXPECT_EQ(PinyinInitials("现金-101"), "XJ");
    EXPECT_EQ(PinyinInitials(""), "");
}

// The result '0' stands for no letter, also for empty text.
TEST(Pinyin, LetterBoundaries) {
    struct Case {
        const char* text;
        char letter;
    } cases[] = {
        {"啊", 'A'},
        {"芭", 'B'},
        {"吧", 'B'},
        {"捌", 'B'},
        {"擦", 'C'},
        {"哈", 'H'},
        {"击", 'J'},
        {"昔", 'X'},
        {"压", 'Y'},
        {"匝", 'Z'},
        {"亍", 'Z'},  // second-level GB2312 (D8A1 on)
                      // gives Z
        {"、", '0'},  // a symbol below 啊
        {"A", '0'},
        {"", '0'},
        {"😀", '0'},  // no GBK character at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinyinLetterOf(c.text), c.letter) << c.text;
}
