// The year files the log-on dialog finds below a group folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/temp_folder.h"
#include "shell/logon_year_files.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

TEST(LogOnYearFiles, YearsAndFilesBelowTheGroupFolder) {
    test::TempFolder group("group");
    for (const char* name : {"2007.yqd", "a/2004.yqd", "a/b/2007.YQD", "c/2007.yqd", "c/02005.yqd",
                             "c/1989.yqd", "c/2006.bak", "c/x2003.yqd", "d.yqd/2008.txt"})
        Touch(group.file(name));
    fs::create_directories(group.file("2009.yqd"));  // a folder is no year file
    fs::create_directory_symlink(group.path(), group.file("a/loop"));

    EXPECT_EQ(ScanYearRange(group.path(), "yqd"), (std::pair{2004, 2007}));
    // Deeper sub-folders first, then each folder's own files.
    EXPECT_EQ(FindYearFiles(group.path(), 2007, "yqd"),
              (std::vector<std::string>{group.file("a/b/2007.YQD"), group.file("c/2007.yqd"),
                                        group.file("2007.yqd")}));
    EXPECT_TRUE(FindYearFiles(group.path(), 2005, "yqd").empty());
    EXPECT_EQ(ScanYearRange(group.file("missing"), "yqd"), std::nullopt);
}

}  // namespace
