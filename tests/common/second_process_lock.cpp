/*
 * Holds an SQLite lock from a second process, with two pipes as the signals between them. The
 * constructor starts this binary again and blocks until the child reports on its stdout. Closing
 * the child's stdin is the request to let go, after which release() waits for its exit.
 */
#include "common/second_process_lock.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace test {
namespace {

constexpr std::string_view kHoldOption = "--hold-sqlite-lock";
constexpr std::string_view kHeld = "held\n";
constexpr int kChildWaitMs = 5000;

// The other program: takes the lock, says so on stdout, and keeps it until stdin closes.
int HoldLock(const char* kind, const char* path) {
    sqlite3* db = nullptr;
    // Without the create flag a missing file is an error, not a new empty database.
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_busy_timeout(db, kChildWaitMs);
    const bool exclusive = std::string_view(kind) == "exclusive";
    const int rc =
        sqlite3_exec(db, exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const std::string_view answer = rc == SQLITE_OK ? kHeld : "refused\n";
    if (write(STDOUT_FILENO, answer.data(), answer.size()) < 0) return 3;
    char buffer[64];
    // Blocks until the parent closes its end of the pipe; a holder that was refused waits here
    // too.
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

// Resetting to -1 lets release() run again from the destructor without closing a reused descriptor
// number.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

std::optional<int> RunLockHolderWhenAsked(int argc, char** argv) {
    if (argc != 4 || argv[1] != kHoldOption) return std::nullopt;
    return HoldLock(argv[2], argv[3]);
}

SecondProcessLock::SecondProcessLock(const std::string& path, LockKind kind) {
    int toChild[2];
    int fromChild[2];
    // Close-on-exec: a second holder started later must not keep this one's stdin open.
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    const std::string option(kHoldOption);
    const char* kindText = kind == LockKind::Exclusive ? "exclusive" : "write";
    char* const args[] = {const_cast<char*>("lock-holder"), const_cast<char*>(option.c_str()),
                          const_cast<char*>(kindText), const_cast<char*>(path.c_str()), nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        // The dup2 copies stay open across execv, unlike the close-on-exec originals.
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        execv("/proc/self/exe", args);
        _exit(127);
    }
    close(toChild[0]);
    // Needed so that a child that dies without answering ends the read below instead of leaving it
    // blocked.
    close(fromChild[1]);
    toChild_ = toChild[1];
    if (pid_ < 0) {
        CloseFd(toChild_);
        close(fromChild[0]);
        return;
    }
    std::string answer;
    char c = 0;
    // Reads at most the five bytes of "held\n". A refusal stops at "refus", which doesn't match,
    // and a child that exits early leaves a shorter text.
    while (answer.size() < kHeld.size()) {
        const ssize_t n = read(fromChild[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answer += c;
    }
    close(fromChild[0]);
    held_ = answer == kHeld;
}

SecondProcessLock::~SecondProcessLock() {
    release();
}

void SecondProcessLock::release() {
    // Must come before waitpid: the child ends its transaction on end of input, so waiting first
    // would block forever.
    CloseFd(toChild_);
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
    held_ = false;
}

}  // namespace test
