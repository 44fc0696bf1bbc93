#include <gtest/gtest.h>

#include "code_record_fixture.h"

using test::CodeRecordTest;
using test::Partner;
using test::Subject;
using Strings = std::vector<std::string>;

TEST_F(CodeRecordTest, PasteOntoItselfCopiesBesideItWithOnePrefix) {
    Seed({{"101", "现金"},
          {"101-1", "人民币"},
          {"101-2", "美元"},
          {"101-2-1", "现钞"},
          {"101-2-1-4", "旧钞"}});
    Subject target("101-2", "");
    ASSERT_TRUE(target.Paste(&db, &db, Subject("101-2", ""), true));
    EXPECT_EQ(target.GetCode(), "101-3");
    ASSERT_TRUE(Subject("101-3", "").Paste(&db, &db, Subject("101-3", ""), true));
    EXPECT_EQ(Rows(), (Strings{"101:1:现金", "101-1:2:人民币", "101-2:2:美元", "101-2-1:3:现钞",
                               "101-2-1-4:4:旧钞", "101-3:2:复件：美元", "101-3-1:3:现钞", "101-3-1-4:4:旧钞",
                               "101-4:2:复件：美元", "101-4-1:3:现钞", "101-4-1-4:4:旧钞"}));
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(CodeRecordTest, PasteIntoAFreeKeyAndRefusals) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-1-1", "零钱"}, {"102", "银行"}});
    AddLine("102");
    // Under a leaf with references: each pasted first child takes them over, down to the new leaf.
    Subject target("102-5", "");
    ASSERT_TRUE(target.Paste(&db, &db, Subject("101-1", ""), true));
    EXPECT_EQ(target.GetCode(), "102-5");
    EXPECT_EQ(Lines(), (Strings{"102-5-1"}));
    EXPECT_EQ(Codes(), (Strings{"101", "101-1", "101-1-1", "102", "102-5", "102-5-1"}));

    const Strings before = Rows();
    EXPECT_FALSE(Subject("102", "").Paste(&db, &db, Subject("101", ""), true));
    EXPECT_EQ(prompt.lastText(), "目标对象“102”已存在，不能覆盖！");
    EXPECT_FALSE(Subject("103", "").Paste(&db, &db, Subject("109", ""), false));
    EXPECT_EQ(prompt.lastText(), "源对象“109”已不存在，不能粘贴！");  // shown whatever the switch
    EXPECT_EQ(Rows(), before);
}

TEST_F(CodeRecordTest, PasteAcrossYearFiles) {
    Seed({{"101", "现金"}, {"101-1", "人民币"}, {"101-1-1", "零钱"}, {"102", "银行"}});
    CDaoDatabase next(dir.file("2007.yqd"), CDaoDatabase::OpenMode::Create);
    CreateTables(next);
    Seed(next, {{"101", "库存现金"}});

    ASSERT_TRUE(Subject("201", "").Paste(&next, &db, Subject("101", ""), true));
    EXPECT_EQ(Rows(next), (Strings{"101:1:库存现金", "201:1:现金", "201-1:2:人民币", "201-1-1:3:零钱"}));
    // The same key in the other file is not the source itself: no copy beside it.
    EXPECT_FALSE(Subject("101", "").Paste(&next, &db, Subject("101", ""), true));
    EXPECT_EQ(prompt.lastText(), "目标对象“101”已存在，不能覆盖！");
    EXPECT_EQ(Rows(next).size(), 4u);
    EXPECT_EQ(Rows(db).size(), 4u);
}

TEST_F(CodeRecordTest, PasteSkipsRowsThatAreRefused) {
    // A name that fits the source's table but not the rules: that row is skipped, the rest arrive.
    Seed({{"101", "现金"}, {"101-1", "O'Brien"}, {"101-2", "美元"}});
    ASSERT_TRUE(Subject("105", "").Paste(&db, &db, Subject("101", ""), true));
    EXPECT_EQ(prompt.lastText(), "账户名称 ：“O'Brien”不合适！");
    EXPECT_EQ(Codes(), (Strings{"101", "101-1", "101-2", "105", "105-2"}));

    // A quoted key of another record type pastes onto itself like any other.
    ASSERT_TRUE(Partner("O'K", "1", "D'Arcy").Insert(&db, true));
    Partner copy("O'K", "1", "");
    ASSERT_TRUE(copy.Paste(&db, &db, Partner("O'K", "1", ""), true));
    EXPECT_EQ(copy.GetCode(), "2");
    Partner stored("O'K", "2", "");
    EXPECT_EQ(stored.Load(&db, scopeSelf), 1);
    EXPECT_EQ(stored.GetName(), "复件：D'Arcy");
}
