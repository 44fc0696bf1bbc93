/*
 * Checks what RegisterFileTypes writes below a given data folder: the MIME package, the desktop
 * entry and the icon. Each test passes a temporary folder as that root, reads the results back as
 * text and looks for exact fragments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/temp_folder.h"
#include "shell/file_types.h"
#include "shell/program_icon.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing file shows up as a fragment not
// found.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const FileTypeNames kNames{"Drov", "/opt/财务 软件/drov", "Quibra财务软件", "yqd", "Quibra财务数据文件"};

TEST(FileTypes, DataFilesOpenWithTheProgramAndLogFilesAreNamed) {
    test::TempFolder home;
    ASSERT_TRUE(RegisterFileTypes(kNames, home.path()));
    const std::string mime = ReadAll(home.file("mime/packages/drov.xml"));
    EXPECT_NE(mime.find("<mime-type type=\"application/x-yqdfile\">"), std::string::npos);
    EXPECT_NE(mime.find("<comment>Quibra财务数据文件</comment>"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.yqd\"/>"), std::string::npos);
    EXPECT_NE(mime.find("<mime-type type=\"application/x-slgfile\">"), std::string::npos);
    EXPECT_NE(mime.find("<comment>Quibra日志文件</comment>"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.slg\"/>"), std::string::npos);
    const std::string entry = ReadAll(home.file("applications/drov.desktop"));
    EXPECT_NE(entry.find("Exec=\"/opt/财务 软件/drov\" %f\n"), std::string::npos);
    // The line feed right after the first type proves that the log type is named but not tied to
    // the program.
    EXPECT_NE(entry.find("MimeType=application/x-yqdfile;\n"), std::string::npos);
}

// The entry shows in the application menu with the Chinese name and the program's icon beside it.
TEST(FileTypes, EntryIsListedWithItsNameAndIcon) {
    test::TempFolder home;
    ASSERT_TRUE(RegisterFileTypes(kNames, home.path()));
    const std::string entry = ReadAll(home.file("applications/drov.desktop"));
    EXPECT_EQ(entry.find("NoDisplay"), std::string::npos);
    // The leading line feed ties the match to the start of a line; it also fails on an empty
    // entry, which the NoDisplay check would let through.
    EXPECT_NE(entry.find("\nName[zh_CN]=Quibra财务软件\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=drov\n"), std::string::npos);
    EXPECT_EQ(ReadAll(home.file("icons/hicolor/scalable/apps/drov.svg")), ProgramIconSvg());
    // Rules out that the comparison above held only because both texts were empty.
    EXPECT_NE(ProgramIconSvg().find("<svg"), std::string::npos);
    EXPECT_FALSE(ProgramIcon().pixmap(32, 32).isNull());
}

TEST(FileTypes, AProgramPathIsQuotedForTheDesktop) {
    test::TempFolder home;
    FileTypeNames names = kNames;
    names.programPath = "/opt/a\"b$c`d\\e%f/drov";
    ASSERT_TRUE(RegisterFileTypes(names, home.path()));
    const std::string entry = ReadAll(home.file("applications/drov.desktop"));
    // Two layers of escaping add up: a quote first becomes \" and then, with backslashes doubled
    // for the entry's string value, \\", while a backslash grows to four. The percent sign in the
    // path is doubled so that only the last %f is a field code.
    EXPECT_NE(entry.find(R"(Exec="/opt/a\\"b\\$c\\`d\\\\e%%f/drov" %f)"), std::string::npos);
}

TEST(FileTypes, AFolderThatCannotBeWrittenFailsTheStep) {
    test::TempFolder home;
    // A plain file takes the name of the folder that mime/packages needs, so the step fails, and
    // no desktop entry may be left behind.
    std::ofstream(home.file("mime")) << "in the way";
    EXPECT_FALSE(RegisterFileTypes(kNames, home.path()));
    EXPECT_FALSE(std::filesystem::exists(home.file("applications/drov.desktop")));
}

}  // namespace
