#pragma once
// The framework application with the program's names, logged on to one year file at a time as the
// program opens it, for benchmarks that run the code a user's click runs (documents, report
// calculation on the open year). Make the year files first: the generator has an application of
// its own, and there is one application at a time.
#include <cstdint>
#include <map>
#include <string>

#include "shell/kw_app.h"

namespace bench {

class BenchApp : public CKwApp {
  public:
    BenchApp();
    void SetProgramNames() override;
    // Opens the year file for operator 101 unless it is open already; throws when it refuses.
    void LogOn(const std::string& file);

  private:
    std::string loggedOn_;
};

// The year file of each ledger size, filled by a benchmark program's main before any application
// exists.
std::map<std::int64_t, std::string>& YearFiles();
// The program's one application, made on first use.
BenchApp& App();

// The resident set in kB, with the high-water mark set back to it; and how far the mark has risen
// above `base` since.
long ResetPeak();
long PeakSince(long base);
// The resident set's high-water mark in kB.
long Peak();
// The process's minor page faults so far: memory taken fresh from the system (each costs several
// microseconds on a virtual machine).
long MinorFaults();

}  // namespace bench
