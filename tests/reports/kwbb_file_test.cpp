/*
 * These tests save and load sheets as report files (.kvz) and sub-table files (.wmx) and compare
 * them byte for byte. SmallSheet builds a sheet and SmallSheetBytes spells out the file it must
 * produce, so a change to one needs the same change in the other. A report file carries the whole
 * sheet, a sub-table file just its size and cell texts. A refused load must leave the sheet
 * unchanged and a failed save the old file, with messages collected by the scripted prompt.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/file_size_limit.h"
#include "common/temp_folder.h"
#include "platform/scripted_prompt.h"
#include "reports/kwbb_archive.h"
#include "reports/kwbb_data.h"

namespace {

// The lowest byte comes first. The cast to unsigned makes the shifts well defined for negative
// values: -1 gives four FF bytes.
std::string I32(std::int32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
    return bytes;
}

std::string Ints(std::initializer_list<std::int32_t> values) {
    std::string bytes;
    for (std::int32_t v : values)
        bytes += I32(v);
    return bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before a test loads it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// One row, two columns, landscape, with a Chinese text and formula layers, one area, one row break
// and one variable.
CKwbbData SmallSheet() {
    CKwbbData sheet;
    sheet.sWritePsd = "w";
    sheet.nRowNum = 1;
    sheet.nColNum = 2;
    sheet.aCells = {
        "甲\x01"
        "a1",
        ""};
    sheet.aAlign = {{2, 0}, {0, 0}};
    sheet.aAlignFrom = {{0, 0}, {0, 0}};
    sheet.aAlignTo = {{0, 0}, {0, 0}};
    sheet.aBackColor = {0xFFFFFF, 0xFF};
    sheet.aNumFormat = {{2, 2}, {-1, 0}};
    sheet.aLineType = {{1, 1}, {1, 2}, {1, 1}, {0, 0}, {3, 1}, {1, 1}};
    sheet.aLineColor = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0xFF}, {0, 0}};
    sheet.aColWidth = {300, 400};
    sheet.aRowHeight = {70};
    sheet.ptCur = {1, 0};
    sheet.aAreas = {{0, 0, 1, 0}};
    sheet.aRowBreaks = {0};
    sheet.nPrintMode = 3;  // rows first, landscape
    // The sheet holds landscape paper as 2970 by 2100, but the file has 2100 first: saving swaps
    // the two sides.
    sheet.sizePaper = {2970, 2100};
    sheet.varTable.m_vars.push_back({"#a", "1+1", 4, "注"});
    return sheet;
}

// The bytes of SmallSheet as a report file: texts in GB18030 (甲 is BC D7, 注 is D7 A2).
std::string SmallSheetBytes() {
    // Texts start with their length in bytes: 0A for the ten characters of the signature, 05 for
    // the first cell (BC D7 01 a 1). The literals are split after \x01 because "a1" would
    // otherwise be read as part of the hex escape. Zero bytes come from std::string(1, '\0'),
    // since a literal converted to a string ends at its first zero. The size is written as
    // columns, then rows.
    return std::string(
               "\x0A"
               "Kwbb-> 1.0") +
           "\x01w" + std::string(1, '\0') +  // header
           Ints({2, 1}) +
           "\x05\xBC\xD7\x01"
           "a1" +
           std::string(1, '\0') +                                             // text block
           Ints({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +                       // alignment
           Ints({0xFFFFFF, 0xFF}) + Ints({2, 2, -1, 0}) +                     // colours, formats
           Ints({1, 1, 1, 2, 1, 1, 0, 0, 3, 1, 1, 1}) +                       // line types
           Ints({0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0}) +                    // line colours
           Ints({300, 400, 70, 100, 100, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +  // sizes, state
           Ints({1, 0, 0, 1, 0, 200, 250, 200, 200, 1, 2, 1, 1}) +            // area, margins
           Ints({2100, 2970, 0, 1, 0, 3, 1}) +                                // paper, breaks
           "\x02#a\x03"
           "1+1" +
           I32(4) + "\x02\xD7\xA2";  // variable
}

// Each test gets its own folder and prompt, so files and messages from one test cannot show up in
// another.
struct FileFixture : ::testing::Test {
    test::TempFolder folder;
    platform::ScopedScriptedPrompt prompt;
};

}  // namespace

TEST_F(FileFixture, ReportAndSubTableFilesHaveTheirExactBytesAndReadBack) {
    const CKwbbData sheet = SmallSheet();
    ASSERT_TRUE(sheet.SaveFile(folder.file("a.KVZ")));
    EXPECT_EQ(ReadBytes(folder.file("a.KVZ")), SmallSheetBytes());
    ASSERT_TRUE(sheet.SaveFile(folder.file("a.wmx")));
    // The sub-table file is the same size and text block that the report file has after its
    // header.
    EXPECT_EQ(ReadBytes(folder.file("a.wmx")), Ints({2, 1}) +
                                                   "\x05\xBC\xD7\x01"
                                                   "a1" +
                                                   std::string(1, '\0'));

    CKwbbData loaded;
    ASSERT_TRUE(loaded.LoadFile(folder.file("a.KVZ")));
    EXPECT_TRUE(loaded.SameInfo(sheet));
    EXPECT_TRUE(loaded.SameLayout(sheet));  // the landscape paper is swapped back
    EXPECT_TRUE(loaded.SameBreaks(sheet));
    EXPECT_TRUE(loaded.SameSizes(sheet));
    EXPECT_TRUE(loaded.SameFormats(sheet));
    EXPECT_TRUE(loaded.SameTexts(sheet));
    EXPECT_TRUE(loaded.SameVariables(sheet));
    EXPECT_EQ(loaded.aAreas, sheet.aAreas);
    // Saving the loaded sheet again must give the same bytes, which also covers fields that the
    // comparisons above might not look at.
    ASSERT_TRUE(loaded.SaveFile(folder.file("b.kvz")));
    EXPECT_EQ(ReadBytes(folder.file("b.kvz")), SmallSheetBytes());

    CKwbbData sub;
    ASSERT_TRUE(sub.LoadFile(folder.file("a.wmx")));
    EXPECT_EQ(sub.aCells, sheet.aCells);
    EXPECT_TRUE(prompt.texts().empty());
}

// Up to 254 the length is one byte. From 255 on, FF announces two bytes, low byte first: 65533 is
// FF FD FF. From 65534 on, FF FF FF announces four bytes.
TEST_F(FileFixture, TextLengthsSwitchToLongerCountsAtTheirLimits) {
    const struct {
        std::size_t length;
        // Prefixes containing zero bytes are built with an explicit size, because the string would
        // otherwise stop at the first zero.
        std::string prefix;
    } cases[] = {
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, "\xFF\xFD\xFF"},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        ByteWriter out;
        out.WriteText(std::string(c.length, 'x'));
        EXPECT_EQ(out.Bytes().substr(0, c.prefix.size()), c.prefix);
        EXPECT_EQ(out.Bytes().size(), c.prefix.size() + c.length);
        ByteReader in(out.Bytes());
        EXPECT_EQ(in.ReadText().size(), c.length);
    }
}

// The extension has to be checked before the file is opened for writing, or "keep" would be gone
// and new.doc would exist as an empty file.
TEST_F(FileFixture, SavingUnderAnotherExtensionLeavesTheFileUntouched) {
    WriteBytes(folder.file("a.txt"), "keep");
    EXPECT_FALSE(SmallSheet().SaveFile(folder.file("a.txt")));
    EXPECT_EQ(ReadBytes(folder.file("a.txt")), "keep");
    EXPECT_FALSE(SmallSheet().SaveFile(folder.file("new.doc")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("new.doc")));
    EXPECT_EQ(prompt.lastText(), "无效的文件名。");
}

TEST_F(FileFixture, RefusedFilesLeaveTheSheetAsItWas) {
    const std::string good = SmallSheetBytes();
    std::string otherMagic = good;
    // Index 0 is the length byte, so this changes the first letter of the signature from K to k:
    // the comparison respects case.
    otherMagic[1] = 'k';
    // The file cut by three bytes loses just its last text, the variable's 注 with its length, so
    // nothing may reach the sheet until the very end has been read. 100000 by 100000 is ten
    // billion cells, more than 32 bits can count, with one byte of text behind it. The empty file
    // and the wrong extension are refused without a message.
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"another program's file", "m.kvz", otherMagic, "非Quibra报表软件！"},
        {"empty file", "e.kvz", "", ""},
        {"sub-table without columns", "z.wmx", Ints({0, 5}), "空文件！"},
        {"cut short", "s.kvz", good.substr(0, good.size() - 3), "非预期的文件格式。"},
        {"absurd cell count", "h.wmx", Ints({100000, 100000}) + "\x01x", "非预期的文件格式。"},
        {"neither report nor sub-table", "a.txt", good, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        WriteBytes(folder.file(c.file), c.bytes);
        CKwbbData sheet = SmallSheet();
        // The files made from good hold the same texts as SmallSheet, so the cells need texts of
        // their own for an overwritten sheet to be noticed.
        sheet.aCells = {"mine", "mine too"};
        const CKwbbData before = sheet;
        EXPECT_FALSE(sheet.LoadFile(folder.file(c.file)));
        EXPECT_EQ(prompt.lastText(), c.message);
        EXPECT_TRUE(sheet.SameTexts(before));
        EXPECT_TRUE(sheet.SameInfo(before));
        EXPECT_TRUE(sheet.SameFormats(before));
    }
    prompt.clear();
    CKwbbData sheet;
    EXPECT_FALSE(sheet.LoadFile(folder.file("missing.kvz")));
    EXPECT_EQ(prompt.lastText(), "没有找到 " + folder.file("missing.kvz") + "。");
}

TEST_F(FileFixture, ExtensionsInAnyCaseAndTheHeaderAlone) {
    for (const char* name : {"a.kvz", "A.KVZ", "a.Kvz"}) {
        SCOPED_TRACE(name);
        WriteBytes(folder.file(name), SmallSheetBytes());
        CKwbbData sheet;
        EXPECT_TRUE(sheet.LoadFile(folder.file(name)));
        EXPECT_EQ(sheet.aCells, SmallSheet().aCells);
    }
    WriteBytes(folder.file("header.txt"), SmallSheetBytes());
    CKwbbData sheet;
    sheet.aCells = {"kept"};
    // With true as the second argument, LoadFile reads the header and nothing more. The extension
    // does not matter then, and the cells and the column count stay as they were.
    ASSERT_TRUE(sheet.LoadFile(folder.file("header.txt"), true));
    EXPECT_EQ(sheet.sWritePsd, "w");
    EXPECT_EQ(sheet.aCells, std::vector<std::string>{"kept"});
    EXPECT_EQ(sheet.nColNum, 0);
}

// A file size limit stands in for a full disk: the write stops part-way, and the report and sub-table
// files keep their old bytes whole, with no temporary file left beside them.
TEST_F(FileFixture, AWriteCutShortLeavesTheOldFileWhole) {
    CKwbbData big = SmallSheet();
    // 4000 bytes in one cell push both kinds of file well past the 1024 byte limit set below.
    big.aCells = {std::string(4000, 'x'), "y"};
    for (const char* name : {"r.kvz", "s.wmx"}) {
        SCOPED_TRACE(name);
        prompt.clear();
        const std::string path = folder.file(name);
        ASSERT_TRUE(SmallSheet().SaveFile(path));
        const std::string before = ReadBytes(path);
        {
            // The limit lasts until the end of this block, so the later save of the same sheet can
            // succeed.
            test::FileSizeLimit limit(1024);
            EXPECT_FALSE(big.SaveFile(path));
        }
        EXPECT_EQ(prompt.lastText(), "保存文档失败。");
        EXPECT_EQ(ReadBytes(path), before);
        // One entry means just the target file itself is left in the folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
        ASSERT_TRUE(big.SaveFile(path));
        CKwbbData read;
        ASSERT_TRUE(read.LoadFile(path));
        EXPECT_EQ(read.aCells[0].size(), 4000u);
        // The file is removed so that the count of one also holds for the second name.
        std::filesystem::remove(path);
    }
}
