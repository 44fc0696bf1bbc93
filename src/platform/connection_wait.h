#pragma once
// How long a connection waits for another program's lock on its file before it gives up.

namespace platform {

// The wait of a connection opened now on this thread: the default, or a ScopedConnectionWait's.
int connectionWaitMs();

// While it lives, connections opened on this thread wait `milliseconds` for a lock. A probe that only
// tells whether a file is held (a list of files) need not keep the user waiting seconds per held file.
class ScopedConnectionWait {
  public:
    explicit ScopedConnectionWait(int milliseconds);
    ~ScopedConnectionWait();
    ScopedConnectionWait(const ScopedConnectionWait&) = delete;
    ScopedConnectionWait& operator=(const ScopedConnectionWait&) = delete;

  private:
    int previous_;
};

}  // namespace platform
