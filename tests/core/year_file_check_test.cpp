/*
 * Checks how a path given for a year file is completed, classified and refused, using real entries
 * on disk. For a row of the table, a fresh temporary folder gets the named entry, the check runs
 * on a path inside it, and the expected code decides which result fields are compared. A second
 * test covers the empty path and the message texts, which need no entry on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/temp_folder.h"
#include "core/year_file_check.h"

namespace fs = std::filesystem;

namespace {

enum class Kind { File, Folder, ReadOnly, Pipe };

struct NameCase {
    const char* label;
    const char* created;  // the entry made in the folder, "" for none
    Kind kind;
    const char* given;  // the path passed, relative to the folder
    int code;
    const char* path;  // the completed path, relative to the folder ("" when not checked)
    // Compared on failing rows too, so a refusal must still report the extension.
    const char* extension;
    int year;
};

const NameCase kNameCases[] = {
    {"no extension is completed", "2006.yqd", Kind::File, "2006", 0, "2006.yqd", "yqd", 2006},
    {"a trailing dot is completed", "2006.yqd", Kind::File, "2006.", 0, "2006.yqd", "yqd", 2006},
    {"another extension is kept", "2006.bak", Kind::File, "2006.bak", 0, "2006.bak", "bak", 2006},
    {"a dot in a folder is no extension", "a.b/2006.yqd", Kind::File, "a.b/2006", 0, "a.b/2006.yqd", "yqd",
     2006},
    {"leading zeros count", "01990.yqd", Kind::File, "01990.yqd", 0, "01990.yqd", "yqd", 1990},
    {"1989 is too early", "1989.yqd", Kind::File, "1989.yqd", kYearFileBadYear, "", "yqd", 0},
    {"a letter before the year", "x2006.yqd", Kind::File, "x2006.yqd", kYearFileBadYear, "", "yqd", 0},
    {"a letter after the year", "2006a.yqd", Kind::File, "2006a.yqd", kYearFileBadYear, "", "yqd", 0},
    {"only an extension", ".yqd", Kind::File, ".yqd", kYearFileBadYear, "", "yqd", 0},
    {"missing file", "", Kind::File, "2007.yqd", kYearFileNotFound, "", "yqd", 0},
    {"a folder", "2008.yqd", Kind::Folder, "2008.yqd", kYearFileIsFolder, "", "yqd", 0},
    {"read-only", "2009.yqd", Kind::ReadOnly, "2009.yqd", kYearFileReadOnly, "", "yqd", 0},
    {"a pipe", "2010.yqd", Kind::Pipe, "2010.yqd", kYearFileSystem, "", "yqd", 0},
    {"hidden", ".2011.yqd", Kind::File, ".2011.yqd", kYearFileHidden, "", "yqd", 0},
};

// Parent folders come first because "a.b/2006.yqd" lies in a subfolder that opening a stream would
// not create. A failed ASSERT_EQ leaves just this helper; the calling test goes on.
void Make(const std::string& path, Kind kind) {
    fs::create_directories(fs::path(path).parent_path());
    switch (kind) {
        case Kind::Folder:
            fs::create_directory(path);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::File:
        case Kind::ReadOnly:
            // The temporary stream closes at the end of this statement, so the content is written
            // before the write permission goes.
            std::ofstream(path) << "x";
            if (kind == Kind::ReadOnly) fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
            break;
    }
}

}  // namespace

TEST(YearFileCheck, NamesKindsAndCompletion) {
    for (const auto& c : kNameCases) {
        SCOPED_TRACE(c.label);
        test::TempFolder dir;
        if (*c.created) Make(dir.file(c.created), c.kind);
        YearFileCheck check = CheckYearFile(dir.file(c.given), "yqd");
        EXPECT_EQ(check.code, c.code);
        EXPECT_EQ(check.extension, c.extension);
        if (*c.path) {
            EXPECT_EQ(check.path, dir.file(c.path));
        }
        // Failing rows carry 0 as a filler year, so year and folder are compared on success alone.
        // For "a.b/2006" the folder is a.b, not the temporary folder itself.
        if (c.code == 0) {
            EXPECT_EQ(check.year, c.year);
            EXPECT_EQ(check.folder, fs::path(dir.file(c.path)).parent_path().string());
        }
    }
}

TEST(YearFileCheck, EmptyPathAndMessages) {
    EXPECT_EQ(CheckYearFile("", "yqd").code, kYearFileEmptyName);
    EXPECT_EQ(YearFileErrorText(kYearFileEmptyName), "文件名为空！");
    EXPECT_EQ(YearFileErrorText(kYearFileCannotOpen), "无法打开此文件！");
    // Year and extension together make the suggested name, 2005 and "yqd" giving 2005.yqd.
    EXPECT_EQ(YearFileErrorText(kYearFileWrongYear, 2005, "yqd"),
              "文件名中的年度与实际账务年度不相符！\n文件名应当改为：“2005.yqd”");
    // A code without a message yields an empty text.
    EXPECT_EQ(YearFileErrorText(-3), "");
}
