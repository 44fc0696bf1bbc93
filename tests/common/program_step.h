#pragma once
// Another copy of the program doing one of its steps on the same year file: the test binary started
// once more (none of this process's connections, locks or caches), running a step the test file
// registered by name. The caller waits until the other copy has finished, so a test can hold its own
// step at any point (between its check and its save) while the other one does the whole step.
#include <functional>
#include <optional>
#include <string>

namespace test {

// Runs in the other process with the year file's path; answers what the step told ("" for done).
using ProgramStep = std::function<std::string(const std::string& yearFile)>;

// Registers a step at static initialisation, so the restarted binary knows it too.
struct RegisteredProgramStep {
    RegisteredProgramStep(const std::string& name, ProgramStep step);
};

// What the other copy's step answered; "未能运行：..." when it could not be run.
std::string RunStepInOtherProgram(const std::string& name, const std::string& yearFile);

// Called first by the test main: when the arguments ask for a step, this process runs it and the
// exit code is returned; otherwise nothing.
std::optional<int> RunProgramStepWhenAsked(int argc, char** argv);

}  // namespace test
