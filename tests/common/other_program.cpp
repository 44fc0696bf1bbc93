/*
 * Starts a child process with its stdin and stdout on two pipes and then trades line for line:
 * `run` writes a statement and blocks until the newline of the answer arrives. The destructor
 * closes the pipes and waits for the child to end.
 */
#include "common/other_program.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <array>
#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace test {
namespace {

std::array<int, 2> Pipe() {
    std::array<int, 2> ends{};
    // Close-on-exec keeps the parent's ends out of the child. If it inherited the write end of its
    // own stdin, closing `to_` would never give it end of input.
    if (pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    return ends;
}

}  // namespace

OtherProgram::OtherProgram(const std::string& path) {
    const auto in = Pipe();
    const auto out = Pipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::string program = YQ_OTHER_PROGRAM;
    std::string file = path;
    char* argv[] = {program.data(), file.data(), nullptr};
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // With this end left open here, reading would not see end of file once the child is gone.
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + program);
    }
}

OtherProgram::~OtherProgram() {
    close(to_);  // end of its input: it closes its connection and ends
    close(from_);
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::string OtherProgram::run(const std::string& sql) {
    // The statement itself must hold no newline: the child answers every line, and a second answer
    // would be left for the next call.
    const std::string line = sql + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t n = write(to_, line.data() + sent, line.size() - sent);
        if (n <= 0) return "error: the other program has ended";
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char c = 0;
    while (read(from_, &c, 1) == 1 && c != '\n')
        answer += c;
    return answer;
}

}  // namespace test
