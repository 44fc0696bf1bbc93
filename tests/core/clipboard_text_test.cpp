#include <gtest/gtest.h>

#include "core/clipboard_text.h"

TEST(ClipboardText, EachFormatSeesOnlyItsOwnText) {
    const std::string copied = "复制会计科目\n101\n102\n";
    ASSERT_TRUE(CopyTextToClipboard(copied, 0x200));
    std::string text = "old";
    EXPECT_TRUE(GetClipboardText(text, 0x200));
    EXPECT_EQ(text, copied);
    EXPECT_FALSE(GetClipboardText(text, 0x201));  // a list of another kind finds nothing
    EXPECT_EQ(text, "");

    ASSERT_TRUE(CopyTextToClipboard("a\tb\n", 1));  // plain text replaces the private format
    EXPECT_FALSE(GetClipboardText(text, 0x200));
    EXPECT_TRUE(GetClipboardText(text, 1));
    EXPECT_EQ(text, "a\tb\n");
}
