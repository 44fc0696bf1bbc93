// Zero-padded numbers, the string array, the clipboard layout and the search helpers of the lists.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/registry.h"
#include "ui/list_clipboard.h"
#include "ui/list_find.h"
#include "ui/list_find_history.h"
#include "ui/list_padded_number.h"
#include "ui/list_string_array.h"

#include "common/temp_folder.h"

namespace {

using Strings = std::vector<std::string>;

// The result is true only if the text stands for the whole value. 1234 in three places loses its
// 1, -5 loses its sign, and 0 without keepZero becomes an empty text; all three return false. The
// smallest int, written as a difference because its digits alone exceed an int literal, must still
// give its last four digits, 3648.
TEST(PaddedNumber, IntToPaddedKeepsTheRightmostDigitsAndTellsWhetherTheValueFits) {
    struct Case {
        int value;
        int width;
        bool keepZero;
        const char* text;
        bool result;
    };
    const Case cases[] = {
        {7, 3, false, "007", true},
        {1234, 3, false, "234", false},
        {-5, 3, false, "005", false},
        {0, 3, false, "", false},
        {0, 3, true, "000", true},
        {123, 3, false, "123", true},
        {-2147483647 - 1, 4, false, "3648", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Starts non-empty so that a call returning false is also seen to replace the text.
        std::string text = "old";
        EXPECT_EQ(IntToPadded(c.value, text, c.width, c.keepZero), c.result);
        EXPECT_EQ(text, c.text);
    }
}

// The leading blank is skipped and reading stops at the first letter, so 42 remains. A text
// without a number counts as 0, and keepZero then decides between an empty text with false and
// zeros with true.
TEST(PaddedNumber, TextToIntPaddedReadsTheLeadingNumber) {
    std::string text = " 42abc";
    EXPECT_TRUE(TextToIntPadded(text, 4, false));
    EXPECT_EQ(text, "0042");
    text = "abc";
    EXPECT_FALSE(TextToIntPadded(text, 4, false));
    EXPECT_EQ(text, "");
    text = "abc";
    EXPECT_TRUE(TextToIntPadded(text, 2, true));
    EXPECT_EQ(text, "00");
}

TEST(StringArrayEx, CopiesCompareElementwiseAndClearKeepsTheSize) {
    CStringArrayEx a{"一", "b"};
    CStringArrayEx b = a;
    EXPECT_EQ(a, b);
    // Changing the copy must not reach a, so the two now differ.
    b[1] = "B";
    EXPECT_NE(a, b);
    a.Clear();
    EXPECT_EQ(a, (CStringArrayEx{"", ""}));
}

TEST(ListClipboard, LayoutOfCopyAndCutRoundTrips) {
    // The name follows the mark directly and ends at the first line feed, and each item ends with
    // one as well. The one-byte name serves for the layout only; the decoder refuses names that
    // short.
    EXPECT_EQ(ui::EncodeClipboardItems(false, "D", {"1001", "现金"}), "复制D\n1001\n现金\n");
    const std::string cut = ui::EncodeClipboardItems(true, "/data/2006.yqd", {"1001-01"});
    EXPECT_EQ(cut, "剪切/data/2006.yqd\n1001-01\n");
    const auto decoded = ui::DecodeClipboardItems(cut);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->cut);
    EXPECT_EQ(decoded->sourceName, "/data/2006.yqd");
    EXPECT_EQ(decoded->items, Strings{"1001-01"});
}

TEST(ListClipboard, ForeignTextsDecodeToNothing) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case refused[] = {
        {"no mark", "拷贝D1\n1\n"},
        {"no line feed after the name", "复制D1"},
        {"source name of one byte", "复制D\n1\n"},
        {"empty", ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ui::DecodeClipboardItems(c.text));
    }
    // A Chinese name of one character is two bytes of the 8-bit text; a last piece without a line
    // feed is dropped.
    const auto decoded = ui::DecodeClipboardItems("复制库\na\nb");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sourceName, "库");
    EXPECT_EQ(decoded->items, Strings{"a"});
}

TEST(ListClipboard, OnlyTheSameFormatReadsTheItemsAndACutIsReadOnce) {
    ui::WriteClipboardItems(0x204, false, "D1", {"a", "b"});
    // A read with another format finds nothing and also leaves the items for the right one.
    EXPECT_FALSE(ui::ReadClipboardItems(0x209));
    ASSERT_TRUE(ui::ReadClipboardItems(0x204));
    EXPECT_TRUE(ui::ReadClipboardItems(0x204));  // a copy can be pasted again

    ui::WriteClipboardItems(0x204, true, "D1", {"a"});
    const auto first = ui::ReadClipboardItems(0x204);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->cut);
    // Reading a cut removes it from the clipboard, so a second paste gets no items, and the format
    // is no longer offered.
    EXPECT_FALSE(ui::ReadClipboardItems(0x204));
    EXPECT_FALSE(platform::clipboardHasFormat(0x204));

    // Nothing selected: the clipboard keeps what it had.
    ui::WriteClipboardItems(0x204, false, "D1", {"kept"});
    ui::WriteClipboardItems(0x204, false, "D1", {});
    EXPECT_EQ(ui::ReadClipboardItems(0x204)->items, Strings{"kept"});
}

TEST(ListFind, FindNextStartsAfterTheCurrentItemAndWraps) {
    const Strings texts = {"现金", "银行存款", "应收账款", "现金等价物"};
    // The search visits 1, 2, 3 and then 0, so the match at 3 comes before the current item.
    // Starting at 3 it wraps and meets 0 first.
    EXPECT_EQ(ui::FindNextItem(texts, 0, "现金", false), 3);
    EXPECT_EQ(ui::FindNextItem(texts, 3, "现金", false), 0);
    EXPECT_EQ(ui::FindNextItem(texts, 1, "银行", false), 1);  // the current item is visited last
    // With the last argument true the text is compared with pinyin initials: 应收账款 is YSZK, and
    // 现金等价物 begins with XJ.
    EXPECT_EQ(ui::FindNextItem(texts, 0, "YSZK", true), 2);
    EXPECT_EQ(ui::FindNextItem(texts, 0, "XJ", true), 3);
    EXPECT_FALSE(ui::FindNextItem(texts, 0, "税", false));
    EXPECT_FALSE(ui::FindNextItem({}, 0, "a", false));
    EXPECT_EQ(ui::FindFailedMessage("税"), "没有查找到含 “税”的项！");
}

TEST(ListFind, ColumnUnderAPoint) {
    // The columns start at 0, 80 and 230 and end at 430. A left edge belongs to its own column, so
    // 80 is column 1. With an offset of -100 the point 150 lies at 250, in column 2, and 500 is
    // past the end and falls back to 0.
    const std::vector<int> widths = {80, 150, 200};
    EXPECT_EQ(ui::ColumnAtX(widths, 0, 10), 0);
    EXPECT_EQ(ui::ColumnAtX(widths, 0, 80), 1);
    EXPECT_EQ(ui::ColumnAtX(widths, 0, 300), 2);
    EXPECT_EQ(ui::ColumnAtX(widths, -100, 150), 2);  // scrolled to the right
    EXPECT_EQ(ui::ColumnAtX(widths, 0, 500), 0);     // right of the last column
}

TEST(ListFindHistory, TextsKeepTheirOrderUpToFifty) {
    test::TempFolder dir;
    // Kept in a temporary file, so the test starts without any history.
    platform::Registry registry(dir.file("registry.ini"));
    const std::string key = ui::FindHistoryKey("");
    EXPECT_EQ(key, "Software\\ViVezav\\KwListCtrl\\Quibra列表框");
    EXPECT_EQ(ui::FindHistoryKey("科目"), "Software\\ViVezav\\KwListCtrl\\科目");
    for (int i = 1; i <= 48; ++i)
        registry.writeString(key, std::to_string(i), "t" + std::to_string(i));
    // Of these three, 49 and 50 fill the list; 51 is dropped and does not push out the oldest
    // text.
    for (int i = 49; i <= 51; ++i)
        ui::RememberFindText(registry, key, "t" + std::to_string(i));
    const Strings texts = ui::LoadFindHistory(registry, key);
    ASSERT_EQ(texts.size(), 50u);
    EXPECT_EQ(texts[0], "t1");
    // The value names are ordered as numbers: sorted as text, 10 would come right after 1.
    EXPECT_EQ(texts[9], "t10");
    EXPECT_EQ(texts[49], "t50");
}

}  // namespace
