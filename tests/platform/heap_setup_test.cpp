// The program starts itself again once with the heap's large pages asked for, keeping any tunable the
// user set, and never loops.
#include "platform/heap_setup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "common/temp_folder.h"

namespace {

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
    const char* out = std::getenv("YQ_TEST_TUNABLES_OUT");
    if (!out) GTEST_SKIP() << "only run by RestartsOnceWithTheTunable";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::ofstream(out) << (tunables ? tunables : "<none>");
}

TEST(LargeHeapPages, RestartsOnceWithTheTunable) {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string thp{std::istreambuf_iterator<char>(setting), std::istreambuf_iterator<char>()};
    if (thp.find("[never]") != std::string::npos || thp.empty()) GTEST_SKIP() << "no large pages here";
    test::TempFolder folder{"tunables"};
    const std::string out = folder.file("tunables.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("YQ_TEST_TUNABLES_OUT", out.c_str(), 1);
        setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=4", 1);
        unsetenv("YQ_LARGE_HEAP_PAGES_TRIED");
        std::string self = "tests_platform", filter = "--gtest_filter=LargeHeapPages.WritesItsTunables";
        char* argv[] = {self.data(), filter.data(), nullptr};
        platform::setUpHeap(argv);
        _exit(3);  // not started again
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream written(out);
    const std::string tunables{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    EXPECT_EQ(tunables, "glibc.malloc.arena_max=4:glibc.malloc.hugetlb=1");
}

}  // namespace
