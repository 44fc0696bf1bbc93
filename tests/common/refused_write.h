#pragma once
// A write the data file refuses in the two ways a user meets: an I/O error in the middle of it, or
// another program's write lock held on the file.
#include <functional>

#include "platform/database.h"

namespace test {

struct RefusedWrite {
    const char* what;    // names the case in a failure
    const char* reason;  // the sentence the user reads for it
    bool held;           // another program's lock; otherwise the I/O error
};

// The I/O error, then the lock, with the reasons the program gives for them.
extern const RefusedWrite kRefusedWrites[2];

// Runs `write` while `db`'s file refuses it: held by another program (the connection waits for no
// lock meanwhile), or taking no more than 64 bytes of any file. The connection waits five seconds for
// a lock again after. A fatal failure when the other program could not take its lock.
void WriteWhileRefused(platform::Database& db, bool held, const std::function<void()>& write);

}  // namespace test
