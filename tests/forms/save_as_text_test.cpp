/*
 * Checks the code that writes chosen columns of a document to a text file and remembers the choice
 * in the settings table. Text is built row by row with tabs between cells, encoded as GBK and
 * written to a new file; after that the column positions are stored under the form's number.
 * Failures are provoked at three stages, an existing file, a name that cannot be created and a
 * write cut short, and in none of them may the positions be remembered.
 */
#include "forms/save_as_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/file_size_limit.h"
#include "core/data_access.h"
#include "kw_doc_fixture.h"

namespace {

using test::DocColumn;

// Name, amount and note, plus a quantity: all displayed.
const std::vector<DocColumn> kColumns = {{101, "名称/STRING/LEFT"},
                                         {102, "金额/NUMBER/RIGHT"},
                                         {103, "备注/STRING/LEFT"},
                                         {104, "数量/NUMBER/RIGHT"}};

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps the carriage returns visible to the comparison. A file that cannot be
    // opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SaveAsTextTest : test::KwDocFixture {
    std::string path(const std::string& name) const { return set.folder() + "/" + name; }
    std::string remembered(int form = test::kDocForm) {
        // The brackets make the spaces at both edges of the value visible. With no row stored for
        // the form the result is an empty string, which the failure tests rely on.
        return GetSqlText(&set.db(), "SELECT '[' || CsVal || ']' FROM SysCsTab Where Cs=1358 And CsN=" +
                                         std::to_string(test::kDocModule) + " And CsNa='" +
                                         std::to_string(form) + "'");
    }
};

TEST_F(SaveAsTextTest, WritesChosenColumnsAsGbkWithTabsAndCrLf) {
    const auto doc = open(kColumns, {{"苹果", "12.5", "甲", ""}, {"", "", "乙", "3"}});
    const std::string file = path("样表.TXT");

    // Positions count from zero over the displayed columns, so 3 is the quantity and leaving out 2
    // drops the note.
    ASSERT_TRUE(save_as_text::SaveDocumentAsText(*doc, {0, 1, 3}, file));

    // 苹果 is C6BB B9FB in GBK; the note column stays out; empty numbers become "0", empty text stays empty.
    EXPECT_EQ(ReadBytes(file), "\xC6\xBB\xB9\xFB\t12.5\t0\r\n\t0\t3\r\n");
    EXPECT_EQ(prompt.lastText(), "保存完毕！");
    EXPECT_EQ(remembered(), "[ 0 1 3 ]");
    EXPECT_EQ(save_as_text::ReadRememberedPositions(*doc), (std::vector<int>{0, 1, 3}));
}

TEST_F(SaveAsTextTest, BuildsRowsOverTickedColumnsOnly) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> data;
        std::vector<int> positions;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one empty row, numeric column", {}, {1}, "0\n"},
        {"first and third of the columns",
         {{"甲", "1", "注", "2"}, {"乙", "", "", ""}},
         {0, 2},
         "甲\t注\n乙\t\n"},
        {"thousands separators kept", {{"", "1,234.00", "", ""}}, {1}, "1,234.00\n"},
        {"tab inside a cell written unchanged", {{"a\tb", "", "", ""}}, {0, 3}, "a\tb\t0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows as the document holds them, past the number formatting of the load.
        const auto doc = open(kColumns);
        // Without data the document keeps the single empty row it was opened with, which is why
        // the first case expects one line holding 0.
        if (!c.data.empty()) doc->m_Rows = c.data;
        EXPECT_EQ(save_as_text::BuildText(*doc, c.positions, "\n"), c.expected);
    }
}

TEST_F(SaveAsTextTest, RememberedPositionsMatchWholeNumbersOnly) {
    EXPECT_EQ(save_as_text::RememberedText({0, 2}), " 0 2 ");
    EXPECT_EQ(save_as_text::RememberedText({}), " ");
    // Numbers are matched together with the spaces around them, so neither the 1 nor the 0 inside
    // 10 counts as a position of its own.
    const std::string value = " 1 10 ";
    EXPECT_TRUE(save_as_text::IsRememberedPosition(value, 1));
    EXPECT_TRUE(save_as_text::IsRememberedPosition(value, 10));
    EXPECT_FALSE(save_as_text::IsRememberedPosition(value, 0));
    // The stored value comes back trimmed; the edges still match.
    EXPECT_TRUE(save_as_text::IsRememberedPosition("1 10", 1));
}

TEST_F(SaveAsTextTest, RememberingReplacesOnlyThisFormsRow) {
    const auto doc = open(kColumns, {{"甲", "1", "", ""}});
    // A row of the same module for another form, number 9: it must neither be read as this form's
    // choice nor be replaced by it.
    set.db().execute("Insert Into SysCsTab (Cs, CsN, CsNa, CsVal) Values (1358, " +
                         std::to_string(test::kDocModule) + ", '9', ' 5 ')",
                     platform::dbFailOnError);
    EXPECT_TRUE(save_as_text::ReadRememberedPositions(*doc).empty());

    save_as_text::RememberPositions(*doc, {1});
    save_as_text::RememberPositions(*doc, {0, 3});

    EXPECT_EQ(remembered(), "[ 0 3 ]");
    EXPECT_EQ(remembered(9), "[ 5 ]");
    // Two calls for this form leave one row, the second replacing the first; with form 9's row
    // that makes two.
    EXPECT_EQ(GetSqlLong(&set.db(), "SELECT Count(*) FROM SysCsTab Where Cs=1358"), 2);
}

TEST_F(SaveAsTextTest, ExistingFileIsRefusedAndLeftUntouched) {
    const auto doc = open(kColumns, {{"甲", "1", "", ""}});
    const std::string file = path("old.TXT");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // save looks at the file.
    std::ofstream(file, std::ios::binary) << "old";

    EXPECT_FALSE(save_as_text::SaveDocumentAsText(*doc, {0}, file));

    EXPECT_EQ(ReadBytes(file), "old");
    // Exactly one message: the refusal must not be followed by a report of success or by a second
    // error.
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.lastText(), "文件名已存在！");
    EXPECT_EQ(prompt.messages().back().icon, platform::Icon::Stop);
    EXPECT_EQ(remembered(), "");
}

TEST_F(SaveAsTextTest, FileThatCannotBeCreatedIsReported) {
    const auto doc = open(kColumns, {{"甲", "1", "", ""}});
    // Longer than any file name the file system allows: the name checks pass, the create fails.
    const std::string file = path(std::string(300, 'x') + ".TXT");

    EXPECT_FALSE(save_as_text::SaveDocumentAsText(*doc, {0}, file));

    EXPECT_EQ(prompt.lastText(),
              "保存文档失败。\n不能建立文件“" + file + "”（文件名或其所在文件夹有误），文件没有写成！");
    EXPECT_EQ(remembered(), "");
}

TEST_F(SaveAsTextTest, WriteThatFailsIsReportedAndLeavesNoFile) {
    const auto doc = open(kColumns, {{"甲乙丙丁", "1", "", ""}});
    const std::string file = path("full.TXT");
    // Starts as true so that the check below passes only if the call really returned false.
    bool saved = true;
    {
        // The row needs ten bytes, eight for four GBK characters and two for the line end, so a
        // limit of 4 cuts the write short. The block ends the limit before the checks and the
        // fixture's own later writes.
        test::FileSizeLimit limit(4);
        saved = save_as_text::SaveDocumentAsText(*doc, {0}, file);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(prompt.lastText(),
              "保存文档失败。\n写文件“" + file + "”时磁盘已满（或文件已达到容许的大小），文件没有写成！");
    // The file had already been created when the write failed, so the save has to remove what it
    // had begun.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(remembered(), "");
}

}  // namespace
