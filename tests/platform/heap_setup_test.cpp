// The program starts itself again once with the heap's large pages asked for, keeping any tunable the
// user set, and never loops.
#include "platform/heap_setup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/temp_folder.h"

namespace {

// An empty setting gives the tunable alone, and other tunables get it appended after a colon. A
// setting that already names glibc.malloc.hugetlb, be it 0 or 2, alone or last in the list, gives
// nullopt, so the user's own choice stands.
TEST(LargeHeapPages, TheTunableJoinsWhatTheUserSet) {
    struct Case {
        const char* current;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.trim_threshold=65536", "glibc.malloc.trim_threshold=65536:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::withLargeHeapPages(c.current), c.expected) << c.current;
}

// Run by the restarted process below: writes the tunables it started with where it was told to.
TEST(LargeHeapPages, WritesItsTunables) {
    // The variable is both the switch and the path to write to. In an ordinary run of the suite it
    // is not set and the test skips.
    const char* out = std::getenv("YQ_TEST_TUNABLES_OUT");
    if (!out) GTEST_SKIP() << "only run by RestartsOnceWithTheTunable";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::ofstream(out) << (tunables ? tunables : "<none>");
}

TEST(LargeHeapPages, RestartsOnceWithTheTunable) {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    // The kernel puts the mode in force in brackets, as in "always [madvise] never". A file that
    // cannot be opened reads as empty, so a system without this setting skips as well.
    const std::string thp{std::istreambuf_iterator<char>(setting), std::istreambuf_iterator<char>()};
    if (thp.find("[never]") != std::string::npos || thp.empty()) GTEST_SKIP() << "no large pages here";
    test::TempFolder folder{"tunables"};
    const std::string out = folder.file("tunables.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // These changes are made after the fork, so the environment of the test run itself stays
        // as it was. The arena_max entry stands for a tunable the user had set and must still be
        // there after the restart.
        setenv("YQ_TEST_TUNABLES_OUT", out.c_str(), 1);
        setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=4", 1);
        // Cleared in case the test run inherited it, so that the child starts like a process that
        // has made no attempt yet.
        unsetenv("YQ_LARGE_HEAP_PAGES_TRIED");
        // The link is resolved so that argv[0] names the very file that is running. Both texts are
        // std::string because argv needs writable characters, and they must outlive the call
        // below.
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string(),
                    filter = "--gtest_filter=LargeHeapPages.WritesItsTunables";
        char* argv[] = {self.data(), filter.data(), nullptr};
        platform::setUpHeap(argv);
        // Reached only when setUpHeap returns. The parent then sees 3 instead of 0 and fails, and
        // _exit leaves out the exit handlers and buffered output copied from the parent.
        _exit(3);  // not started again
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's own code can only end with 1 or 3 style failures or a signal, so 0 means that
    // the filtered test ran in the restarted program and did not fail.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream written(out);
    const std::string tunables{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    // The whole text is compared, so a lost arena_max or a tunable added twice would both show.
    EXPECT_EQ(tunables, "glibc.malloc.arena_max=4:glibc.malloc.hugetlb=1");
}

// The restart runs /proc/self/exe with the same arguments: only right when that file is the program the
// arguments name. Started through the loader or under a tool, the executable is the runner.
TEST(LargeHeapPages, RestartsOnlyWhenTheExecutableIsTheProgramItself) {
    namespace fs = std::filesystem;
    test::TempFolder folder{"programs"};
    const fs::path bin = folder.file("bin"), other = folder.file("other");
    fs::create_directories(bin);
    fs::create_directories(other);
    const fs::path program = bin / "drov", loader = other / "ld-linux-x86-64.so.2", tool = other / "memcheck";
    // Each file holds its own name, so no two have the same content, and each gets the execute bit
    // that a search for a program looks for.
    for (const fs::path& file : {program, loader, tool}) {
        std::ofstream(file) << "#!/bin/sh\n" << file.filename().string() << '\n';
        fs::permissions(file, fs::perms::owner_all);
    }
    fs::create_symlink(program, other / "drov-link");
    // The folder without a "drov" comes first, so finding the program by name means going on to
    // the second entry.
    const std::string path = other.string() + ":" + bin.string();
    struct Case {
        const char* label;
        fs::path executable;
        std::string argv0;
        bool restart;
    };
    // The executable plays the part of /proc/self/exe. With the loader as executable and "drov" as
    // argv0, the search finds bin/drov, which is a different file from the loader, so there must
    // be no restart.
    const Case cases[] = {
        {"started by its path", program, program.string(), true},
        {"started by name from the search path", program, "drov", true},
        {"started through a link to it", program, (other / "drov-link").string(), true},
        {"started through the dynamic loader", loader, program.string(), false},
        {"started through the loader by name", loader, "drov", false},
        {"run under a tool", tool, program.string(), false},
        {"a name the search path does not hold", program, "yq", false},
        {"no name", program, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isOwnExecutable(c.executable, c.argv0, path), c.restart) << c.label;
    // The running test itself, as /proc/self/exe.
    EXPECT_TRUE(platform::isOwnExecutable("/proc/self/exe", fs::read_symlink("/proc/self/exe").string(), ""));
    // An argv0 with a slash needs no search, so the empty search path does not matter here; the
    // answer is false because the two are different files.
    EXPECT_FALSE(platform::isOwnExecutable("/proc/self/exe", program.string(), ""));
}

}  // namespace
