/*
 * Checks the helpers that take paths apart and the searches that connect a .kvz mother file with
 * .wmx files in the folder tree of the same name. The text helpers get literal paths with slashes,
 * backslashes and drive letters. The search test builds a small tree in a temporary folder and
 * adds files step by step, because each answer depends on what exists at that moment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/temp_folder.h"
#include "core/path_helpers.h"

namespace {

// The parent folders are made first, since an ofstream does not create them.
void Touch(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

}  // namespace

TEST(PathHelpers, NamesAndExtensions) {
    EXPECT_EQ(GetFileExt("C:\\A.B\\FILE"), "");  // the point lies before the last separator
    // The extension comes back in upper case, so callers can compare it without regard to case.
    EXPECT_EQ(GetFileExt("/data/Report.kvz"), "KVZ");
    EXPECT_EQ(GetFileBaseName("C:\\DATA\\Report.kvz"), "Report");
    // The point in the folder name stays; only the extension of the last part is cut.
    EXPECT_EQ(RemoveFileExt("/data/账套.2006/年报.kvz"), "/data/账套.2006/年报");
    EXPECT_EQ(GetParentFolder("/data/zt"), "/data");
    EXPECT_EQ(GetParentFolder("/data/zt/"), "/data");
    EXPECT_EQ(GetParentFolder("D:\\ZT"), "D:");
    EXPECT_EQ(GetParentFolder("D:"), "");
    EXPECT_EQ(GetParentFolder("/zt"), "");
}

// Result 1 means a folder path that was split, 2 a KVZ file, 3 a WMX file and -2 another
// extension. Without a year the whole path is the root and the year is 0.
TEST(PathHelpers, ParseYearPath) {
    struct Case {
        const char* path;
        int result;
        const char* root;
        int year;
        const char* tail;
    } cases[] = {
        {"/data/Zt/2007/3/4", 1, "/data/Zt", 2007, "3/4"},  // case kept
        {"d:\\zt\\2007\\3\\4", 1, "d:/zt", 2007, "3/4"},
        {"/data/zt", 1, "/data/zt", 0, ""},
        {"2006\\5", 1, "", 2006, "5"},
        {"x.wmx", 3, "-", -1, "-"},
        {"/zt/2007.KVZ", 2, "-", -1, "-"},
        {"/zt/2007.txt", -2, "-", -1, "-"},
    };
    for (const auto& c : cases) {
        // These start values show that the outputs stay untouched when the path names a file.
        std::string root = "-", tail = "-";
        int year = -1;
        EXPECT_EQ(ParseYearPath(c.path, root, year, tail), c.result) << c.path;
        EXPECT_EQ(root, c.root) << c.path;
        EXPECT_EQ(year, c.year) << c.path;
        EXPECT_EQ(tail, c.tail) << c.path;
    }
}

TEST(PathHelpers, ResolveYearPath) {
    // The last numbers of the base are replaced: against /zt/2007/3, "5" changes the final part
    // and "2006\5" the year as well. A full path keeps its place and only has its backslashes
    // turned.
    struct Case {
        const char* target;
        const char* resolved;
    } cases[] = {
        {"5", "/zt/2007/5"},
        {"2006\\5", "/zt/2006/5"},
        {"/other/2006/5", "/other/2006/5"},
        {"d:\\zt\\2006\\5", "d:/zt/2006/5"},
        {"x.kvz", "x.kvz"},  // not a numeric reference: left alone
    };
    for (const auto& c : cases) {
        std::string target = c.target;
        ResolveYearPath(target, "/zt/2007/3");
        EXPECT_EQ(target, c.resolved) << c.target;
    }
}

TEST(PathHelpers, FindsMotherAndSubTableFiles) {
    test::TempFolder dir;
    const std::string zt = dir.path() + "/zt";
    Touch(zt + "/2007.kvz");
    Touch(zt + "/2007/3/notes.txt");
    // 5.WMX does not exist yet; the search climbs from its folder until a .kvz file matches the
    // year folder.
    EXPECT_EQ(FindKvzFileUpward(zt + "/2007/3/5.WMX"), zt + "/2007.kvz");
    EXPECT_EQ(FindKvzFileUpward(zt + "/2006/5.WMX"), "");

    EXPECT_FALSE(HasWmxFile(zt + "/2007.kvz"));
    Touch(zt + "/2007/3/5.Wmx");
    EXPECT_TRUE(HasWmxFile(zt + "/2007.kvz"));  // a WMX file anywhere below /zt/2007

    std::string folder = zt + "/";
    EXPECT_TRUE(FindFileInFolder(folder, "*.WMX"));
    // The argument is both input and output: a hit replaces the folder by the path found, a miss
    // leaves it as it was.
    EXPECT_EQ(folder, zt + "/2007/3/5.Wmx");
    folder = zt;
    EXPECT_FALSE(FindFileInFolder(folder, "a b.WMX"));
    EXPECT_FALSE(FindFileInFolder(folder, "*.DOC"));
    EXPECT_EQ(folder, zt);

    Touch(zt + "/2008.WMX");
    EXPECT_TRUE(HasWmxFile(zt + "/2008.kvz"));  // the sub-table file beside the mother file
}
