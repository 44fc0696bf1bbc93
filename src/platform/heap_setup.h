#pragma once
// Fresh memory costs the process a page fault for every 4 KB page, on a virtual machine tens of
// microseconds each: the first book after log-on fills a page cache of tens of megabytes, and a
// document's rows take megabytes of small blocks. The C library backs its heap with 2 MB pages when a
// tunable asks it to, and reads the tunable only as a process starts, so the program starts itself
// once more with the tunable set, before it does anything else; and it keeps the heap a closed
// document freed for the next one instead of handing it back and faulting it in again.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The tunables with the heap's large pages asked for, or nothing when `current` already says
// anything about them (the user's own choice stands).
std::optional<std::string> withLargeHeapPages(std::string_view current);

// True when `executable` (the process's own, /proc/self/exe) is the file `argv0` names, a bare name
// looked up on `searchPath` as the shell does. False when the process runs under another program, such
// as the dynamic loader started with the program as its argument, or a tool like valgrind.
bool isOwnExecutable(const std::filesystem::path& executable, std::string_view argv0,
                     std::string_view searchPath);

// Replaces the process by the same program with the tunable set, when the system can give large
// pages, the tunable is not set yet and the process's executable is the program itself; returns when it does
// not (or cannot) start it again.
void restartWithLargeHeapPages(char** argv);

// Both, as the program starts: restarted with large pages, then blocks below 32 MB taken from the
// heap and up to 64 MB of freed heap kept.
void setUpHeap(char** argv);

}  // namespace platform
