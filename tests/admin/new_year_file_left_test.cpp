// A new year file is built under a name of its own beside its name and then given it. A kill between
// the two leaves the year whole with a second name; the next build takes that name away, a build
// running meanwhile keeps its file, and a user's files named like the program's are never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "admin/new_year_file.h"
#include "common/temp_folder.h"
#include "core/data_file.h"
#include "fixtures/test_app.h"
#include "platform/made_files.h"
#include "platform/scripted_prompt.h"

namespace {

// Set in a child: removing a file (not a rollback journal) whose name holds this text ends the process
// first, as a kill between giving the new year file its name and removing the name it was built under.
const char* killAtUnlinkOf = nullptr;

}  // namespace

// Every unlink of the test program comes here, the build's among them.
extern "C" int unlink(const char* path) noexcept {
    if (killAtUnlinkOf && std::strstr(path, killAtUnlinkOf) && !std::string_view(path).ends_with("-journal"))
        ::raise(SIGKILL);
    return ::unlinkat(AT_FDCWD, path, 0);
}

namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(NewYearFileLeft, AKillBetweenNamingTheYearAndDroppingItsBuildNameIsMendedByTheNextBuild) {
    platform::ScopedScriptedPrompt prompt;
    test::TestApp app;
    test::TempFolder folder("left-builds");
    const std::string group = folder.path() + "/";
    ASSERT_EQ(BuildYearFile(app, group, "2006", {}).error, NewYearFileError::None);
    const std::string users[] = {folder.file("2007.yqd.~new.aB3dE9"), folder.file("2008.yqd.~new.keepit")};
    for (const std::string& file : users)
        std::ofstream(file) << "the user's";

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        killAtUnlinkOf = ".~new.";
        _exit(BuildYearFile(app, group, "2007", {"2006"}).error == NewYearFileError::None ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    const std::string year = folder.file("2007.yqd");
    ASSERT_TRUE(fs::exists(year));
    EXPECT_EQ(fs::hard_link_count(year), 2u) << "the name it was built under is left";
    CKwDataFile opened;
    EXPECT_TRUE(opened.Open(year, "101", false, "yqd")) << "the year is whole";
    opened.Close();

    const platform::MadeFile running(folder.file("2009.yqd"), ".~new.");
    ASSERT_TRUE(running.made());
    ASSERT_EQ(BuildYearFile(app, group, "2008", {"2006", "2007"}).error, NewYearFileError::None);
    EXPECT_EQ(fs::hard_link_count(year), 1u);
    EXPECT_TRUE(fs::exists(running.name())) << "a build running now keeps its file";
    for (const std::string& file : users)
        EXPECT_EQ(Text(file), "the user's") << file;
}

}  // namespace
