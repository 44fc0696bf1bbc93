/*
 * Checks how a path is split into parts and judged, how each state turns into a message, and how
 * folders are created. The constructor judges the text alone, while CheckFileExists and
 * MakeFolders consult the disk and may change the state that State and GetMessage then report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/temp_folder.h"
#include "core/file_names.h"

namespace fs = std::filesystem;

TEST(FileNameChecker, StatesAndParts) {
    test::TempFolder dir;
    struct Case {
        std::string path;
        // Bad characters leave the four parts empty, whereas a bad drive still fills them in, so
        // the state must be looked at before the parts.
        int state;
        const char* drive;
        const char* machine;
        const char* title;
        const char* ext;
    } cases[] = {
        {"", kNameEmpty, "", "", "", ""},
        {"a*.txt", kNameBadCharacters, "", "", "", ""},
        {dir.path() + "/2005.yqd", kNameValid, "", "", "2005", "yqd"},
        {dir.path() + "\\data\\2005.yqd", kNameValid, "", "", "2005", "yqd"},  // \ read as /
        {"C:\\data\\2005.yqd", kNameBadDrive, "C", "", "2005", "yqd"},         // no drives here
        {"report.txt", kNameValid, "", "", "report", "txt"},
        {"../report.txt", kNameValid, "", "", "report", "txt"},
        {".profile", kNameBadCharacters, "", "", "", ""},
        {"/data/v1.2/report", kNameValid, "", "", "report", ""},  // a point in a folder is no extension
        {"/data/a:b", kNameBadCharacters, "", "", "", ""},
        {"\\\\server", kNameNoDrive, "", "server", "", ""},
        {"\\\\server\\share\\a.txt", kNameBadDrive, "share", "server", "a", "txt"},
        {"\\\\server\\\\share", kNameBadCharacters, "", "", "", ""},
    };
    for (const auto& c : cases) {
        CKwFileNameChecker checker(c.path);
        EXPECT_EQ(checker.State(), c.state) << c.path;
        EXPECT_EQ(checker.Drive(), c.drive) << c.path;
        EXPECT_EQ(checker.Machine(), c.machine) << c.path;
        EXPECT_EQ(checker.Title(), c.title) << c.path;
        EXPECT_EQ(checker.Extension(), c.ext) << c.path;
    }
}

TEST(FileNameChecker, Messages) {
    std::string text;
    // GetMessage does two things: it returns the code of the state and replaces the text passed
    // in.
    EXPECT_EQ(CKwFileNameChecker("").GetMessage(text), 0);
    EXPECT_EQ(text, "文件名为空！");
    EXPECT_EQ(CKwFileNameChecker("a|b").GetMessage(text), -1);
    EXPECT_EQ(text, "文件名不能包含以下字母！\n\n\t/?*|<>\"");
    EXPECT_EQ(CKwFileNameChecker("a.txt").GetMessage(text), 1);
    EXPECT_EQ(text, "文件名正确！");
}

TEST(FileNameChecker, ExistingFilesAndFolders) {
    test::TempFolder dir;
    std::ofstream(dir.file("2005.yqd")) << "x";
    CKwFileNameChecker file(dir.file("2005.yqd"));
    file.CheckFileExists();
    std::string text;
    EXPECT_EQ(file.GetMessage(text), kNameExists);
    EXPECT_EQ(text, "文件名已存在！");
    CKwFileNameChecker folder(dir.path());
    folder.CheckFileExists();
    // An existing folder does not count as an existing file, so the state remains valid.
    EXPECT_EQ(folder.State(), kNameValid);
    CKwFileNameChecker bad("a?.yqd");
    bad.CheckFileExists();
    // The check does not overwrite an earlier refusal of the name.
    EXPECT_EQ(bad.State(), kNameBadCharacters);
}

TEST(FileNameChecker, MakeFoldersCreatesEachMissingLevel) {
    test::TempFolder dir;
    // The first level already exists, which must not count as a failure; only b and c are created.
    fs::create_directory(dir.file("a"));
    CKwFileNameChecker checker;
    checker.MakeFolders(dir.path() + "/a/b/c");
    EXPECT_EQ(checker.State(), kNameValid);
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));

    std::ofstream(dir.file("a/plain")) << "x";
    checker.MakeFolders(dir.path() + "/a/plain/d");  // a file stands where a folder should go
    std::string text;
    EXPECT_EQ(checker.GetMessage(text), kNameFolderNotCreated);
    EXPECT_EQ(text, "创建文件夹失败！");
    // Here the file stands at the last level itself, which reports an existing name and not a
    // failed folder. The call also replaces the state left by the failure before it.
    checker.MakeFolders(dir.path() + "/a/plain");
    EXPECT_EQ(checker.State(), kNameExists);
}
