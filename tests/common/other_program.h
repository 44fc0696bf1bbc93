#pragma once
// Another program on a database file: a child process with its own plain SQLite connection. Each
// statement sent runs there at once; the answer is "ok" followed by ",value" per value returned, or
// "error: " and the engine's message. The process ends when the object does.
#include <sys/types.h>
#include <string>

namespace test {

class OtherProgram {
  public:
    explicit OtherProgram(const std::string& path);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    std::string run(const std::string& sql);

  private:
    pid_t pid_ = -1;
    int to_ = -1;    // its stdin
    int from_ = -1;  // its stdout
};

}  // namespace test
