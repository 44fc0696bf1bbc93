#include "platform/heap_setup.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr std::string_view kTunable = "glibc.malloc.hugetlb";
// Set on the way: a system that drops the tunable (a program run set-user-id) is not started again.
constexpr const char* kTried = "YQ_LARGE_HEAP_PAGES_TRIED";

// Transparent large pages are "always" or "madvise" (the library advises its heap); "never" and a
// kernel without them give nothing to ask for.
bool systemGivesLargePages() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string text{std::istreambuf_iterator<char>(setting), std::istreambuf_iterator<char>()};
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

// Under valgrind the process's own executable is the tool, which cannot be started as the program,
// and the tool's heap is its own anyway.
bool runByValgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::string_view(preload).find("vgpreload") != std::string_view::npos;
}

// The file the shell would run for a program name: a name with a slash as it stands (from the current
// folder), a bare name from the first folder of the search path that holds it.
std::optional<std::filesystem::path> programFile(std::string_view argv0, std::string_view searchPath) {
    if (argv0.empty()) return std::nullopt;
    if (argv0.find('/') != std::string_view::npos) return std::filesystem::path(argv0);
    while (true) {
        const std::size_t colon = searchPath.find(':');
        const std::string_view folder = searchPath.substr(0, colon);
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : std::string(folder)) / std::string(argv0);
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        searchPath.remove_prefix(colon + 1);
    }
}

}  // namespace

bool isOwnExecutable(const std::filesystem::path& executable, std::string_view argv0,
                     std::string_view searchPath) {
    const auto program = programFile(argv0, searchPath);
    std::error_code ec;
    return program && std::filesystem::equivalent(executable, *program, ec) && !ec;
}

std::optional<std::string> withLargeHeapPages(std::string_view current) {
    if (current.find(kTunable) != std::string_view::npos) return std::nullopt;
    std::string tunables(current);
    if (!tunables.empty()) tunables += ':';
    return tunables.append(kTunable).append("=1");
}

void restartWithLargeHeapPages(char** argv) {
    if (std::getenv(kTried) || runByValgrind() || !systemGivesLargePages()) return;
    // Started through the dynamic loader (or any other runner), the process's executable is that
    // runner, which would take the first argument as its program: the start goes on as it is.
    const char* searchPath = std::getenv("PATH");
    if (!argv || !argv[0] || !isOwnExecutable("/proc/self/exe", argv[0], searchPath ? searchPath : ""))
        return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    const auto tunables = withLargeHeapPages(current ? current : "");
    if (!tunables) return;
    setenv(kTried, "1", 1);
    setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    execv("/proc/self/exe", argv);
    // Not started again: go on with the heap as it is, leaving the environment as it was.
    if (current)
        setenv("GLIBC_TUNABLES", current, 1);
    else
        unsetenv("GLIBC_TUNABLES");
}

void setUpHeap(char** argv) {
    restartWithLargeHeapPages(argv);
    // Setting these also stops the library from moving its thresholds as blocks come and go.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace platform
