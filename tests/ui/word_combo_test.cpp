// The word-saving combo box over SysCsTab group 9007.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/sys_cs_row.h"
#include "platform/database_replace.h"
#include "platform/scripted_prompt.h"
#include "res/command_ids.h"
#include "ui/word_combo.h"

#include "common/temp_folder.h"

namespace {

using Strings = std::vector<std::string>;

struct WordComboTest : ::testing::Test {
    void SetUp() override { CreateSysCsTab(&db); }

    Strings Items(const CKwWordComboBox& box) const {
        Strings out;
        for (int i = 0; i < box.count(); ++i)
            out.push_back(box.itemText(i).toStdString());
        return out;
    }
    // "CsNa:CsVal" of the words of an item, in stored order.
    Strings Rows(int item) {
        Strings out;
        platform::Statement st(db, "Select CsNa, CsVal From SysCsTab Where Cs=9007 And CsN=" +
                                       std::to_string(item) + " Order By rowid");
        while (st.step())
            out.push_back(st.text(0) + ":" + st.text(1));
        return out;
    }
    void Save(CKwWordComboBox& box, const char* text) {
        box.setEditText(QString::fromUtf8(text));
        box.OnCommand(res::kCmdSaveWord);
    }

    test::TempFolder dir;
    CDaoDatabase db{dir.file("2006.yqd"), CDaoDatabase::OpenMode::Create};
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(WordComboTest, WordsAreKeptPerFieldAndQuotesAreStoredAsTyped) {
    CKwWordComboBox brand;
    CKwWordComboBox place;
    brand.LoadWords(5, 1001, &db, "'|[]\\");
    place.LoadWords(5, 1002, &db, "'|[]\\");
    Save(brand, "O'Brien");
    Save(brand, "联想");
    Save(place, "北京");
    EXPECT_EQ(Items(brand), (Strings{"O'Brien", "联想"}));
    EXPECT_EQ(brand.currentText(), QStringLiteral("联想"));
    EXPECT_EQ(Rows(5), (Strings{"1001:O'Brien", "1001:联想", "1002:北京"}));

    CKwWordComboBox again;
    again.LoadWords(5, 1001, &db, "");
    EXPECT_EQ(Items(again), (Strings{"O'Brien", "联想"}));
    EXPECT_TRUE(again.isEditable());
    EXPECT_TRUE(prompt.texts().empty());
}

TEST_F(WordComboTest, SavingIsRefusedWhileAWordBeginsWithTheText) {
    CKwWordComboBox box;
    box.LoadWords(5, 1, &db, "");
    Save(box, "");  // an empty list takes even the empty word
    EXPECT_EQ(Rows(5), Strings{"1:"});
    Save(box, "汽车配件");
    Save(box, "汽车");  // 汽车配件 begins with it
    Save(box, "");
    Save(box, "QICHE");
    Save(box, "qi");  // ignoring case
    EXPECT_EQ(Items(box), (Strings{"", "汽车配件", "QICHE"}));
    EXPECT_EQ(Rows(5), (Strings{"1:", "1:汽车配件", "1:QICHE"}));
}

// A's box was filled before B saved the same word on a connection of his own: A's save stores no
// second row.
TEST_F(WordComboTest, AWordAnotherOperatorSavedMeanwhileIsStoredOnce) {
    CKwWordComboBox mine;
    mine.LoadWords(5, 1, &db, "");
    {
        CDaoDatabase other(db.name());
        CKwWordComboBox theirs;
        theirs.LoadWords(5, 1, &other, "");
        Save(theirs, "联想");
    }
    Save(mine, "联想");
    EXPECT_EQ(Rows(5), Strings{"1:联想"});
}

// Another copy of the program imported the year after A's box was filled: A's 保存词语 is told the
// import, and the imported file takes no word.
TEST_F(WordComboTest, AWordSavedAfterAnImportIsToldTheImport) {
    CKwWordComboBox box;
    box.LoadWords(5, 1, &db, "");
    const std::string built = db.name() + ".built";
    std::filesystem::copy_file(db.name(), built);
    {
        CDaoDatabase importer(db.name());
        platform::ReplaceDatabaseContent(importer, built);
    }
    Save(box, "联想");
    EXPECT_EQ(
        prompt.texts(),
        Strings{
            "保存词语失败：本次修改未能保存，已撤销：年度数据文件已被导入的标准接口数据替换，请重新登录！"});
    EXPECT_EQ(Items(box), Strings{});
    EXPECT_EQ(Rows(5), Strings{});
}

TEST_F(WordComboTest, DeletingRemovesOnlyASavedWord) {
    CKwWordComboBox box;
    box.LoadWords(5, 1, &db, "");
    Save(box, "O'Brien");
    Save(box, "汽车");
    box.setEditText(QStringLiteral("汽"));
    box.OnCommand(res::kCmdDeleteWord);
    box.setEditText(QStringLiteral("o'brien"));
    box.OnCommand(res::kCmdDeleteWord);
    EXPECT_EQ(Items(box), Strings{"汽车"});
    EXPECT_EQ(Rows(5), Strings{"1:汽车"});

    // A word stored with a trailing blank is listed without it, and goes when deleted as listed.
    Save(box, "轿车 ");
    CKwWordComboBox again;
    again.LoadWords(5, 1, &db, "");
    again.setEditText(QStringLiteral("轿车"));
    again.OnCommand(res::kCmdDeleteWord);
    EXPECT_EQ(Items(again), Strings{"汽车"});
    EXPECT_EQ(Rows(5), Strings{"1:汽车"});
}

TEST_F(WordComboTest, AFailedStatementLeavesTheListAsStored) {
    CKwWordComboBox box;
    box.LoadWords(5, 1, &db, "");
    Save(box, "汽车");
    db.execute("Drop Table SysCsTab", platform::dbFailOnError);
    Save(box, "电脑");
    box.setEditText(QStringLiteral("汽车"));
    box.OnCommand(res::kCmdDeleteWord);
    EXPECT_EQ(Items(box), Strings{"汽车"});
    const Strings texts = prompt.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].starts_with("保存词语失败：")) << texts[0];
    EXPECT_TRUE(texts[1].starts_with("删除词条失败：")) << texts[1];
}

}  // namespace
