/*
 * Keeps one lock wait per thread, 5000 ms until a scope replaces it; nested scopes must end in
 * reverse order to restore it.
 */
#include "platform/connection_wait.h"

namespace platform {

namespace {

constexpr int kDefaultWaitMs = 5000;
thread_local int threadWaitMs = kDefaultWaitMs;

}  // namespace

int connectionWaitMs() {
    return threadWaitMs;
}

ScopedConnectionWait::ScopedConnectionWait(int milliseconds) : previous_(threadWaitMs) {
    threadWaitMs = milliseconds;
}

ScopedConnectionWait::~ScopedConnectionWait() {
    threadWaitMs = previous_;
}

}  // namespace platform
