#pragma once
// Another program on the same SQLite file, for tests of sharing: the test binary started once more,
// holding a lock on the file from its own process until released. Locks between connections of one
// process are not the locks two programs meet, so sharing is tested with this.
#include <sys/types.h>
#include <optional>
#include <string>

namespace test {

enum class LockKind {
    Write,      // BEGIN IMMEDIATE: others may still read, nobody else writes
    Exclusive,  // BEGIN EXCLUSIVE: nobody else reads or writes
};

class SecondProcessLock {
  public:
    // Returns once the other process holds the lock; held() is false when it could not take it.
    explicit SecondProcessLock(const std::string& path, LockKind kind = LockKind::Write);
    ~SecondProcessLock();
    SecondProcessLock(const SecondProcessLock&) = delete;
    SecondProcessLock& operator=(const SecondProcessLock&) = delete;

    bool held() const { return held_; }
    // Ends the other process's transaction and waits until the process has ended.
    void release();

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    bool held_ = false;
};

// Called first by the test main: when the arguments ask for a lock holder, this process becomes
// one and the exit code is returned; otherwise nothing.
std::optional<int> RunLockHolderWhenAsked(int argc, char** argv);

}  // namespace test
