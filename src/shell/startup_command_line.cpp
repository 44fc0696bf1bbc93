#include "shell/startup_command_line.h"

StartRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return {};
    const std::string& first = arguments.front();
    // An option (printing, an embedded start, ...) or more than one file is nothing this program does.
    if (arguments.size() > 1 || first.empty() || first.front() == '-') return {StartRequest::Kind::Other, {}};
    return {StartRequest::Kind::OpenFile, first};
}
