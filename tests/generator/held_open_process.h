#pragma once
// Another program that has a database file open on a write-ahead log: a child process switches the
// file to the log and keeps reading it until the holder ends, so this process cannot switch it back.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace generatortest {

class HeldOnWriteAheadLog {
  public:
    explicit HeldOnWriteAheadLog(const std::string& path) {
        int ready[2];
        if (pipe(ready) != 0) return;
        if (pipe(release_) != 0) {
            close(ready[0]);
            close(ready[1]);
            return;
        }
        child_ = fork();
        if (child_ == 0) {
            // The child keeps only its own ends: the release it waits for is the holder's end closing.
            close(ready[0]);
            close(release_[1]);
            Hold(path, ready[1], release_[0]);
        }
        close(ready[1]);
        close(release_[0]);
        char answer = 'n';
        held_ = child_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
        close(ready[0]);
    }
    ~HeldOnWriteAheadLog() {
        close(release_[1]);
        if (child_ > 0) waitpid(child_, nullptr, 0);
    }
    HeldOnWriteAheadLog(const HeldOnWriteAheadLog&) = delete;
    HeldOnWriteAheadLog& operator=(const HeldOnWriteAheadLog&) = delete;

    // Whether the other process has the file on the log and open.
    bool held() const { return held_; }

  private:
    // The child: a plain client of its own, nothing of the parent's connections.
    [[noreturn]] static void Hold(const std::string& path, int ready, int release) {
        sqlite3* db = nullptr;
        char answer = 'n';
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "PRAGMA journal_mode=WAL; Begin; Select Count(*) From sqlite_master", nullptr,
                         nullptr, nullptr) == SQLITE_OK) {
            sqlite3_stmt* mode = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
                sqlite3_step(mode) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0))) == "wal")
                answer = 'y';
            sqlite3_finalize(mode);
        }
        if (write(ready, &answer, 1) == 1) {
            char nothing = 0;
            // Blocks until the holder in the test ends (its end of the pipe closes).
            while (read(release, &nothing, 1) > 0) {
            }
        }
        sqlite3_close(db);
        _exit(0);
    }

    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

}  // namespace generatortest
