// The report document as its window sees it: titles, the question before a close, the storage
// switch and the save as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/temp_folder.h"
#include "platform/gbk.h"
#include "platform/scripted_prompt.h"
#include "report_fixture.h"
#include "reports/kwbb_doc.h"
#include "reports/kwbb_doc_commands.h"
#include "res/report_ids.h"

namespace {

struct DocCommands : ::testing::Test {
    DocCommands() { doc.m_dataMain = test::SizedSheet(2, 3); }

    platform::ScopedScriptedPrompt prompt;
    CKwbbDoc doc;
    CKwbbDocCommands commands{doc};
};

// A logged-on account set, as a report window saves under the year file's write lock.
struct SaveAsIntoFolder : test::ReportFixture {
    test::TempFolder folder;
    CKwbbDoc doc;
    CKwbbDocCommands commands{doc};
};

TEST(ReportTitle, LongTitlesAreCutOnWholeCharacters) {
    EXPECT_EQ(ShortReportTitle(std::string(30, 'a')), std::string(30, 'a'));
    EXPECT_EQ(ShortReportTitle(std::string(31, 'a')), std::string(28, 'a') + "...");
    // The 28th byte would be the first half of a Chinese character: 27 bytes stay.
    EXPECT_EQ(ShortReportTitle("a" + std::string("表表表表表表表表表表表表表表表")),
              "a表表表表表表表表表表表表表...");
}

TEST_F(DocCommands, TitlesAndTheQuestionFollowTheStorage) {
    const struct {
        const char* name;
        int storage;
        int number;
        const char* path;
        bool changed;
        bool structure;
        const char* title;
        const char* question;  // empty: not asked
    } cases[] = {
        {"new in the year file", 1, -1, "", false, false, "新报表", "新建报表存盘吗？"},
        {"stored, unchanged", 1, 4, "", false, false, "(4)损益表", ""},
        {"stored, changed", 1, 4, "", true, false, "(4)损益表",
         "当前报表：\n\n  (4)损益表\n\n    已被改变，存盘吗？"},
        {"rows inserted", 1, 4, "", false, true, "(4)损益表",
         "当前报表：\n\n  (4)损益表\n\n    的行栏数已被改变，存盘吗？"},
        {"new file", 0, -1, "", false, false, "新报表文件", "新建报表存盘吗？"},
        {"file, changed", 0, -1, "/r/损益.KVZ", true, false, "损益.KVZ",
         "当前报表：\n\n  /r/损益.KVZ\n\n    已被改变，存盘吗？"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.m_dataMain.sNa = "损益表";
        doc.m_nSaveKind = c.storage;
        doc.m_nReportNo = c.number;
        doc.m_strPathName = c.path;
        doc.m_nChangeCount.fill(0);
        doc.m_nChangeCount[0] = c.changed ? 1 : 0;
        doc.m_arrStructEdits.clear();
        if (c.structure) doc.m_arrStructEdits.push_back({0, 1, 0, 1});
        commands.SetPathName();
        EXPECT_EQ(commands.Title(), c.title);
        const std::size_t asked = prompt.texts().size();
        if (*c.question) prompt.queueAnswer(platform::Answer::No);
        EXPECT_TRUE(commands.SaveModified()) << "No closes without saving";
        if (*c.question) {
            ASSERT_EQ(prompt.texts().size(), asked + 1);
            EXPECT_EQ(prompt.texts().back(), c.question);
        } else {
            EXPECT_EQ(prompt.texts().size(), asked);
        }
    }
    // Cancel keeps the window; a read-only or an empty sheet never asks.
    prompt.queueAnswer(platform::Answer::Cancel);
    EXPECT_FALSE(commands.SaveModified());
    doc.m_bReadOnly = true;
    EXPECT_TRUE(commands.SaveModified());
    doc.m_bReadOnly = false;
    doc.m_dataMain.nRowNum = 0;
    EXPECT_FALSE(commands.IsModified());
}

TEST_F(DocCommands, TheStorageSwitchChangesTheTitleAtOnce) {
    doc.m_nSaveKind = 1;
    ASSERT_TRUE(commands.OnCommand(res::kCmdSaveFormatFile));
    EXPECT_EQ(doc.m_nSaveKind, 0);
    EXPECT_EQ(commands.Title(), "新报表文件");
    CommandState state(res::kCmdSaveFormatFile);
    commands.OnUpdateCommand(state);
    EXPECT_TRUE(state.IsChecked());
    ASSERT_TRUE(commands.OnCommand(res::kCmdSaveFormatDatabase));
    EXPECT_EQ(commands.Title(), "新报表");
}

TEST_F(DocCommands, SaveAsTextWritesTabbedLinesAndTakesTheSubTableTextOfEmptyCells) {
    test::TempFolder folder;
    doc.m_dataMain.aCells = {"\x1bGA", "", "C", "", std::string("\x01\x01\x01") + "子", "F"};
    prompt.queuePath(folder.file("out.TXT"));
    ASSERT_TRUE(commands.OnCommand(res::kCmdReportSaveAsText));
    std::ifstream in(folder.file("out.TXT"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), platform::toGb18030("A\t\tC\r\n\t子\tF\r\n"));
}

// 另存为 into a folder that is not there (nothing there, or a file of that name) names it and the
// dialog comes back; Cancel then leaves the window's file and every file as they were, and a name
// in a folder that is there saves.
TEST_F(SaveAsIntoFolder, AFolderThatIsNotThereIsNamedAndTheDialogComesBack) {
    ASSERT_TRUE(test::SizedSheet(2, 2).SaveFile(folder.file("月报.KVZ")));
    ASSERT_TRUE(doc.OpenReportData(folder.file("月报.KVZ")));
    doc.SetLayerText(0, 0, "收入", 0);
    doc.CountChange(true, 0, 0);
    { std::ofstream(folder.file("文件")) << "x"; }
    const auto files = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    prompt.queuePath(folder.file("新报表/二月/利润表"));
    prompt.queuePath(folder.file("文件/R.KVZ"));
    EXPECT_FALSE(commands.SaveReport({}, -1));
    const std::vector<std::string> told{"文件夹“" + folder.file("新报表/二月") + "”不存在！",
                                        "文件夹“" + folder.file("文件") + "”不存在！"};
    EXPECT_EQ(prompt.texts(), told);
    EXPECT_EQ(doc.m_strPathName, folder.file("月报.KVZ"));
    EXPECT_EQ(files(), (std::vector<std::string>{"文件", "月报.KVZ"}));

    prompt.queuePath(folder.file("新报表/二月/利润表"));
    prompt.queuePath(folder.file("利润表"));
    ASSERT_TRUE(commands.SaveReport({}, -1)) << prompt.lastText();
    EXPECT_EQ(doc.m_strPathName, folder.file("利润表.KVZ"));
    CKwbbData stored;
    ASSERT_TRUE(stored.LoadFile(folder.file("利润表.KVZ")));
    EXPECT_EQ(CellLayer(stored.aCells[0], 0), "收入");
}

// 另存为 a sub-table name of the window's own report makes the window that sub-table, as opening it
// would (it calculates, its figures go to the file at the next 保存); a sub-table name under no report or
// under another report is named and the dialog comes back, nothing written.
TEST_F(SaveAsIntoFolder, ASubTableNameMakesTheWindowThatSubTable) {
    ASSERT_TRUE(test::SizedSheet(2, 2).SaveFile(folder.file("月报.KVZ")));
    ASSERT_TRUE(test::SizedSheet(2, 2).SaveFile(folder.file("年报.KVZ")));
    std::filesystem::create_directories(folder.file("月报"));
    std::filesystem::create_directories(folder.file("年报"));
    std::filesystem::create_directories(folder.file("其他"));
    ASSERT_TRUE(doc.OpenReportData(folder.file("月报.KVZ")));
    doc.SetLayerText(0, 0, "A:=1", 0);
    doc.CountChange(true, 0, 0);

    prompt.queuePath(folder.file("其他/1.WMX"));
    prompt.queuePath(folder.file("年报/1.WMX"));
    prompt.queuePath(folder.file("月报/1.WMX"));
    ASSERT_TRUE(commands.SaveReport({}, -1)) << prompt.lastText();
    const std::vector<std::string> told{folder.file("其他/1.WMX") + "\n\n无母表文件!",
                                        folder.file("年报/1.WMX") + "\n\n该子表文件的母表是“" +
                                            folder.file("年报.KVZ") + "”，不是本报表的母表，请另选文件名！"};
    EXPECT_EQ(prompt.texts(), told);
    EXPECT_FALSE(std::filesystem::exists(folder.file("其他/1.WMX")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("年报/1.WMX")));

    EXPECT_TRUE(doc.m_bHasSubTable);
    EXPECT_EQ(doc.m_nEditMode, 3);
    EXPECT_EQ(doc.m_strPathName, folder.file("月报.KVZ"));
    EXPECT_EQ(doc.m_strSubPathName, folder.file("月报/1.WMX"));
    EXPECT_EQ(commands.Title(), "1.WMX");
    // The window now saves its figures into the sub-table file.
    doc.SetLayerText(1, 0, "100", 3);
    doc.CountChange(true, 1, 0);
    ASSERT_TRUE(commands.DoFileSave()) << prompt.lastText();
    CKwbbData sub;
    ASSERT_TRUE(sub.LoadFile(folder.file("月报/1.WMX")));
    EXPECT_EQ(sub.aCells.at(sub.CellIndex(1, 0)), "100");
    CKwbbData mother;
    ASSERT_TRUE(mother.LoadFile(folder.file("月报.KVZ")));
    EXPECT_EQ(CellLayer(mother.aCells[0], 0), "A:=1");
}

}  // namespace
