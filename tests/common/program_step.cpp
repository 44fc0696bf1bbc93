/*
 * Runs a registered step in a fresh process and brings its answer back through a pipe. The calling
 * side forks and executes its own binary with the option, the step name and the file path; the
 * started side finds the step in the registry and writes its text to stdout. Exit code 0 means the
 * text was written, 1 an unknown step and 3 a failed write.
 */
#include "common/program_step.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <map>
#include <string_view>

namespace test {
namespace {

constexpr std::string_view kStepOption = "--run-program-step";

// Built on first use, so registrations from other files' static initialisers work in whatever
// order they run.
std::map<std::string, ProgramStep>& Steps() {
    static std::map<std::string, ProgramStep> steps;
    return steps;
}

bool WriteAll(int fd, const std::string& text) {
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t n = write(fd, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

RegisteredProgramStep::RegisteredProgramStep(const std::string& name, ProgramStep step) {
    Steps()[name] = std::move(step);
}

std::optional<int> RunProgramStepWhenAsked(int argc, char** argv) {
    if (argc != 4 || argv[1] != kStepOption) return std::nullopt;
    const auto found = Steps().find(argv[2]);
    if (found == Steps().end()) return WriteAll(STDOUT_FILENO, "未能运行：没有这一步") ? 1 : 3;
    std::string told;
    try {
        told = found->second(argv[3]);
    } catch (const std::exception& error) {
        // A std::exception becomes the answer, and the exit code is still 0.
        told = std::string("未能运行：") + error.what();
    }
    return WriteAll(STDOUT_FILENO, told) ? 0 : 3;
}

std::string RunStepInOtherProgram(const std::string& name, const std::string& yearFile) {
    int fromChild[2];
    if (pipe2(fromChild, O_CLOEXEC) != 0) return "未能运行：pipe";
    const std::string option(kStepOption);
    char* const args[] = {const_cast<char*>("program-step"), const_cast<char*>(option.c_str()),
                          const_cast<char*>(name.c_str()), const_cast<char*>(yearFile.c_str()), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
        // The copy made by dup2 lacks close-on-exec, so stdout survives execv while the original
        // ends close.
        dup2(fromChild[1], STDOUT_FILENO);
        execv("/proc/self/exe", args);
        _exit(127);
    }
    // With this copy left open, the read loop would never meet the end of the pipe.
    close(fromChild[1]);
    std::string told;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        told.append(buffer, static_cast<std::size_t>(n));
    }
    // The pipe is drained before waitpid; a child blocked on a full pipe could not exit.
    close(fromChild[0]);
    if (pid < 0) return "未能运行：fork";
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return told.empty() ? "未能运行：进程异常结束" : told;
    return told;
}

}  // namespace test
